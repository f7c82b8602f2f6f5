#pragma once
// Work split into chunks that run at once on the machine's cores: the
// caller runs chunks itself and hands others to threads that are free at
// that moment, so a machine of one core, or threads busy elsewhere, costs
// nothing more than running every chunk in turn.

#include <QtGlobal>

#include <functional>
#include <memory>

namespace zelk {

// How many chunks of at least minPerChunk items each `items` items make on
// this machine: one (run in turn) on a machine of one core or for fewer
// than two chunks' worth; else at most four per core, so that a thread
// that starts late leaves most of the work to the others.
int chunkCount(qsizetype items, qsizetype minPerChunk);

// Runs run(0) .. run(count - 1), each once, and returns when all are done.
// Chunks may run on other threads at the same time as each other: run must
// touch nothing another chunk touches, save what it only reads. When a
// chunk throws (on any thread) no further chunk starts, and the first
// exception leaves runChunks once the other threads are done with theirs.
// A thread the pool accepts but cannot start costs nothing: the caller
// runs the chunks no thread took.
void runChunks(int count, const std::function<void(int)> &run);

// runChunks in two steps: the chunks start on threads that are free now,
// and wait() runs those no thread took (on the caller's thread), returns
// when all are done and throws what a chunk threw. Between the two the
// caller may do other work, which must touch nothing the chunks touch save
// what both only read. The destructor waits as wait() does, dropping what
// a chunk threw (the caller may be leaving on an exception of its own).
class ChunkRun
{
public:
    ChunkRun(int count, std::function<void(int)> run);
    ~ChunkRun();
    ChunkRun(const ChunkRun &) = delete;
    ChunkRun &operator=(const ChunkRun &) = delete;
    void wait();

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace zelk
