#include "files/chunks.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>

namespace zelk {

namespace {

constexpr int kMaxChunksPerThread = 4;

// Threads of their own: Qt's global pool also fills painted spans (and
// waits for them), and what others queue there must not hold a chunk back.
// The pool lives as long as the process and is not destroyed at its end:
// a pool that could not start a thread it accepted would wait for it there
// for ever. Its threads stay too (an idle thread costs nothing but its
// stack's reserve): a page opened minutes after the last one does not
// start them again.
QThreadPool &chunkPool()
{
    static QThreadPool *const pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        made->setExpiryTimeout(-1);
        return made;
    }();
    return *pool;
}

} // namespace

// Every thread, the caller's included, takes the next chunk not taken
// until none is left. The state is shared with the helpers' tasks: a task
// that starts late (or never: a pool may accept a task it cannot start a
// thread for) finds the run closed and touches nothing of the caller's.
struct ChunkRun::State {
    std::function<void(int)> run;
    int count = 0;
    std::atomic<int> next{0};
    std::mutex mutex;
    std::condition_variable idle;
    int active = 0;        // helpers in the run now
    bool closed = false;   // no helper joins any more
    bool finished = false;
    std::exception_ptr error;   // the first a chunk threw

    void work()
    {
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            try {
                run(i);
            } catch (...) {
                // The other threads take no further chunk.
                next.store(count);
                const std::lock_guard<std::mutex> guard(mutex);
                if (!error)
                    error = std::current_exception();
                return;
            }
        }
    }

    static void help(const std::shared_ptr<State> &state)
    {
        {
            const std::lock_guard<std::mutex> guard(state->mutex);
            if (state->closed)
                return;
            ++state->active;
        }
        state->work();
        const std::lock_guard<std::mutex> guard(state->mutex);
        if (--state->active == 0)
            state->idle.notify_all();
    }

    // Up to `helpers` threads that are free now join in: one queued behind
    // other work would keep the caller waiting for it.
    // Queued: they wait in the pool's queue for a thread instead (one that
    // starts after the caller's wait() took the chunks finds none left).
    static void startHelpers(const std::shared_ptr<State> &state, int helpers, bool queued = false)
    {
        if (QThread::idealThreadCount() < 2)
            return;
        QThreadPool &pool = chunkPool();
        helpers = std::min(helpers, pool.maxThreadCount());
        try {
            for (int h = 0; h < helpers; ++h) {
                if (queued)
                    pool.start([state] { help(state); });
                else if (!pool.tryStart([state] { help(state); }))
                    break;
            }
        } catch (...) {
            // No room for a task: the threads started so far and the
            // caller do the work.
        }
    }

    // Closes the run: no helper joins any more, and those in it are waited
    // for (chunks they hold are finished).
    void close()
    {
        std::unique_lock<std::mutex> guard(mutex);
        closed = true;
        idle.wait(guard, [this] { return active == 0; });
    }

    // Runs what is left on this thread, then waits for the helpers in the
    // run; the first exception a chunk threw, on any thread, leaves here.
    void finish()
    {
        if (finished)
            return;
        finished = true;
        work();
        close();
        if (error)
            std::rethrow_exception(std::exchange(error, nullptr));
    }
};

void startChunkThreads()
{
    if (QThread::idealThreadCount() < 2)
        return;
    // Each task holds its thread until every one has started, so that each
    // start makes a thread of its own rather than taking one just freed.
    struct Gate {
        std::mutex mutex;
        std::condition_variable met;
        int arrived = 0;
        int started = -1;   // known once every task was handed over
    };
    auto gate = std::make_shared<Gate>();
    const std::function<void()> meet = [gate] {
        std::unique_lock<std::mutex> guard(gate->mutex);
        ++gate->arrived;
        gate->met.notify_all();
        gate->met.wait(guard, [&gate] { return gate->arrived == gate->started; });
    };
    QThreadPool &pool = chunkPool();
    int started = 0;
    try {
        while (started < pool.maxThreadCount() && pool.tryStart(meet))
            ++started;
    } catch (...) {
        // No room for a task: the threads started so far are kept.
    }
    const std::lock_guard<std::mutex> guard(gate->mutex);
    gate->started = started;
    gate->met.notify_all();
}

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
    auto state = std::make_shared<ChunkRun::State>();
    state->run = run;
    state->count = count;
    ChunkRun::State::startHelpers(state, count - 1);
    state->finish();
}

ChunkRun::ChunkRun(int count, std::function<void(int)> run, Helpers helpers) : m_state(std::make_shared<State>())
{
    m_state->run = std::move(run);
    m_state->count = std::max(count, 0);
    State::startHelpers(m_state, m_state->count, helpers == Helpers::Queued);
}

ChunkRun::~ChunkRun()
{
    // Waits as wait() does; what a chunk threw is dropped here (the caller
    // may be leaving on an exception of its own).
    try {
        m_state->finish();
    } catch (...) {
    }
}

void ChunkRun::wait()
{
    m_state->finish();
}

} // namespace zelk
