#include "chunks.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>

namespace zelk {

namespace {

constexpr int kMaxChunksPerThread = 4;

// Threads of their own: Qt's global pool also fills painted spans (and
// waits for them), and what others queue there must not hold a chunk back.
QThreadPool &chunkPool()
{
    static QThreadPool pool;
    static const bool once = [] {
        pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        pool.setExpiryTimeout(30000);
        return true;
    }();
    Q_UNUSED(once);
    return pool;
}

} // namespace

// Every thread, the caller's included, takes the next chunk not taken
// until none is left.
struct ChunkRun::State {
    const std::function<void(int)> *run = nullptr;
    std::function<void(int)> ownRun;
    int count = 0;
    std::atomic<int> next{0};
    QSemaphore done;
    int started = 0;
    bool waited = false;

    void work()
    {
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1))
            (*run)(i);
    }

    // Up to `helpers` threads that are free now join in: one queued behind
    // other work would keep the caller waiting for it.
    void startHelpers(int helpers)
    {
        if (QThread::idealThreadCount() < 2)
            return;
        QThreadPool &pool = chunkPool();
        helpers = std::min(helpers, pool.maxThreadCount());
        for (int h = 0; h < helpers; ++h) {
            if (!pool.tryStart([this] {
                    work();
                    done.release();
                }))
                break;
            ++started;
        }
    }

    // Runs what is left, then waits for the helpers: also when a chunk
    // run here throws, so that none of them outlives the state.
    void finish()
    {
        if (waited)
            return;
        waited = true;
        try {
            work();
        } catch (...) {
            done.acquire(started);
            throw;
        }
        done.acquire(started);
    }
};

int chunkCount(qsizetype items, qsizetype minPerChunk)
{
    const int threads = QThread::idealThreadCount();
    if (threads < 2 || minPerChunk < 1 || items < 2 * minPerChunk)
        return 1;
    return int(std::min<qsizetype>(items / minPerChunk, qsizetype(threads) * kMaxChunksPerThread));
}

void runChunks(int count, const std::function<void(int)> &run)
{
    if (count <= 1 || QThread::idealThreadCount() < 2) {
        for (int i = 0; i < count; ++i)
            run(i);
        return;
    }
    ChunkRun::State state;
    state.run = &run;
    state.count = count;
    state.startHelpers(count - 1);
    state.finish();
}

ChunkRun::ChunkRun(int count, std::function<void(int)> run) : m_state(std::make_unique<State>())
{
    State &st = *m_state;
    st.ownRun = std::move(run);
    st.run = &st.ownRun;
    st.count = std::max(count, 0);
    st.startHelpers(st.count);
}

ChunkRun::~ChunkRun()
{
    wait();
}

void ChunkRun::wait()
{
    m_state->finish();
}

} // namespace zelk
