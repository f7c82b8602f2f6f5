#pragma once
// Work split into chunks that run at once on the machine's cores: the
// caller runs chunks itself and hands others to threads that are free at
// that moment, so a machine of one core, or threads busy elsewhere, costs
// nothing more than running every chunk in turn. One pool of threads per
// process (this is a shared library): the module readers and scans, the
// list views' preparation and the host's folder transfers all run here.

#include "files/files_export.h"

#include <QtGlobal>

#include <functional>
#include <memory>

namespace zelk {

// How many chunks of at least minPerChunk items each `items` items make on
// this machine: one (run in turn) on a machine of one core or for fewer
// than two chunks' worth; else at most four per core, so that a thread
// that starts late leaves most of the work to the others.
ZELK_FILES_EXPORT int chunkCount(qsizetype items, qsizetype minPerChunk);

// Runs run(0) .. run(count - 1), each once, and returns when all are done.
// Chunks may run on other threads at the same time as each other: run must
// touch nothing another chunk touches, save what it only reads. When a
// chunk throws (on any thread) no further chunk starts, and the first
// exception leaves runChunks once the other threads are done with theirs.
// A thread the pool accepts but cannot start costs nothing: the caller
// runs the chunks no thread took.
ZELK_FILES_EXPORT void runChunks(int count, const std::function<void(int)> &run);

// The items [first, end) of chunk `chunk` when `count` items are cut into
// `chunks` chunks of consecutive items, alike in size.
struct ChunkItems
{
    qsizetype first;
    qsizetype end;
};
inline ChunkItems chunkItems(qsizetype count, int chunk, int chunks)
{
    return {count * chunk / chunks, count * (chunk + 1) / chunks};
}

// Runs each(i) for every i below count: the items cut into chunkCount(count,
// minPerChunk) chunks of consecutive items, run as runChunks runs them.
template <typename Each>
void forEachInChunks(qsizetype count, qsizetype minPerChunk, Each each)
{
    const int chunks = chunkCount(count, minPerChunk);
    runChunks(chunks, [&](int c) {
        const ChunkItems items = chunkItems(count, c, chunks);
        for (qsizetype i = items.first; i < items.end; ++i)
            each(i);
    });
}

// Starts the pool's threads now, idle until chunks come, so that the first
// run does not start them (a thread's start is a system call on the
// caller's thread, and a helper that starts late leaves its chunks to the
// caller). The pool keeps its threads for the life of the process. Returns
// at once; the host calls it when it starts.
ZELK_FILES_EXPORT void startChunkThreads();

// runChunks in two steps: the chunks start on threads that are free now,
// and wait() runs those no thread took (on the caller's thread), returns
// when all are done and throws what a chunk threw. Between the two the
// caller may do other work, which must touch nothing the chunks touch save
// what both only read. The destructor waits as wait() does, dropping what
// a chunk threw (the caller may be leaving on an exception of its own).
class ZELK_FILES_EXPORT ChunkRun
{
public:
    // Which threads join: those free now, or also those that become free
    // later (the chunks wait in the pool's queue behind other work: for a
    // caller that does other work for a while before it waits).
    enum class Helpers { FreeNow, Queued };
    ChunkRun(int count, std::function<void(int)> run, Helpers helpers = Helpers::FreeNow);
    ~ChunkRun();
    ChunkRun(const ChunkRun &) = delete;
    ChunkRun &operator=(const ChunkRun &) = delete;
    void wait();

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace zelk
