// zelk::runChunks and zelk::ChunkRun: every chunk run once, on whatever
// thread, and what a chunk threw leaves the run.
#include "files/chunks.h"

#include <QThread>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace zelk;

class TestChunks : public QObject
{
    Q_OBJECT

private slots:
    // Threads started ahead, once or again while they idle, take chunks as
    // threads started by a run do.
    void threadsStartedAheadTakeChunks()
    {
        startChunkThreads();
        startChunkThreads();
        std::vector<std::atomic<int>> runs(64);
        runChunks(64, [&runs](int i) { runs[size_t(i)].fetch_add(1); });
        for (const std::atomic<int> &r : runs)
            QCOMPARE(r.load(), 1);
    }

    void chunksRunOnce()
    {
        for (int count : {0, 1, 2, 5, 100}) {
            std::vector<std::atomic<int>> runs(size_t(count) + 1);
            runChunks(count, [&runs](int i) { runs[size_t(i)].fetch_add(1); });
            for (int i = 0; i < count; ++i)
                QCOMPARE(runs[size_t(i)].load(), 1);
            QCOMPARE(runs[size_t(count)].load(), 0);
        }
        // Started, then waited for: each chunk once, all done when wait()
        // returns; the destructor waits when wait() was not called.
        for (int count : {0, 1, 7, 100}) {
            std::vector<std::atomic<int>> runs(size_t(count) + 1);
            ChunkRun run(count, [&runs](int i) { runs[size_t(i)].fetch_add(1); });
            run.wait();
            for (int i = 0; i < count; ++i)
                QCOMPARE(runs[size_t(i)].load(), 1);
            QCOMPARE(runs[size_t(count)].load(), 0);
        }
        std::atomic<int> done{0};
        {
            ChunkRun run(50, [&done](int) { done.fetch_add(1); });
        }
        QCOMPARE(done.load(), 50);
        // A chunk that throws, on whatever thread runs it: no chunk starts
        // after it, and the first exception leaves runChunks and wait() once
        // the other threads are done (a destructor drops it).
        for (int count : {2, 100}) {
            const auto failing = [](int i) {
                if (i == 1)
                    throw std::runtime_error("chunk");
            };
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, runChunks(count, failing));
            ChunkRun run(count, failing);
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, run.wait());
            ChunkRun dropped(count, failing);
        }
        // One chunk for a few items or one core; never more than the items.
        QCOMPARE(chunkCount(10, 256), 1);
        QCOMPARE(chunkCount(511, 256), 1);
        QVERIFY(chunkCount(100000, 256) >= 1);
        QVERIFY(chunkCount(100000, 256) <= 100000 / 256);
        if (QThread::idealThreadCount() > 1)
            QVERIFY(chunkCount(1024, 256) > 1);
    }

    // A run whose helpers are queued has its chunks taken by the pool's
    // threads once they are free, before its caller waits: the chunk does
    // not wait for wait() (a run of threads free now would leave it there
    // when every thread is busy).
    void queuedHelpersTakeChunksOnceThreadsAreFree()
    {
        if (QThread::idealThreadCount() < 2)
            QSKIP("one core: the caller runs every chunk");
        std::mutex mutex;
        std::condition_variable changed;
        bool released = false;
        bool ran = false;
        std::thread::id ranOn;
        ChunkRun busy(QThread::idealThreadCount() * 2, [&](int) {
            std::unique_lock<std::mutex> guard(mutex);
            changed.wait(guard, [&] { return released; });
        });
        ChunkRun queued(1, [&](int) {
            const std::lock_guard<std::mutex> guard(mutex);
            ran = true;
            ranOn = std::this_thread::get_id();
            changed.notify_all();
        }, ChunkRun::Helpers::Queued);
        {
            std::unique_lock<std::mutex> guard(mutex);
            released = true;
            changed.notify_all();
            // The bound only keeps a chunk left for wait() from hanging
            // the test.
            changed.wait_for(guard, std::chrono::seconds(10), [&] { return ran; });
            QVERIFY(ran);
            QVERIFY(ranOn != std::this_thread::get_id());
        }
        queued.wait();
        busy.wait();
    }
};

QTEST_GUILESS_MAIN(TestChunks)
#include "tst_chunks.moc"
