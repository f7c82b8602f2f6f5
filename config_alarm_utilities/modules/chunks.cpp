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
    // Every thread, the caller's included, takes the next chunk not taken
    // until none is left.
    std::atomic<int> next{0};
    const auto work = [&next, count, &run] {
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1))
            run(i);
    };
    QSemaphore done;
    int started = 0;
    QThreadPool &pool = chunkPool();
    const int helpers = std::min(count - 1, pool.maxThreadCount());
    for (int h = 0; h < helpers; ++h) {
        // Only a thread free now: one queued behind other work would keep
        // the caller waiting for it.
        if (!pool.tryStart([&work, &done] {
                work();
                done.release();
            }))
            break;
        ++started;
    }
    work();
    done.acquire(started);
}

} // namespace zelk
