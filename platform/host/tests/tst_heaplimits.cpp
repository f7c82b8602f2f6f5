// The host's heap: large blocks from the one heap and kept there once
// freed, so the next read of a large file finds its pages resident; the
// heap the pages build on made resident ahead, once the window has painted.

#include "platform/host/heaplimits.h"
#include "platform/host/host.h"
#include "platform/host/hostwindow.h"

#include <QApplication>
#include <QFile>
#include <QTreeWidget>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <pthread.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <linux/filter.h>
#include <linux/seccomp.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELK_OTHER_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZELK_OTHER_ALLOCATOR 1
#endif

class TestHeapLimits : public QObject
{
    Q_OBJECT

private slots:
    // In this order: the held heap is checked before a large block of the
    // last test is freed into the heap.
    void noThreadToBeHad();
    void populateRefused_data();
    void populateRefused();
    void heldAheadOnceTheWindowHasPainted();
    void heldHeapIsResident();
    void largeBlocksStayWithTheHeap();
};

[[maybe_unused]] static long pageFaults()
{
    rusage self {};
    getrusage(RUSAGE_SELF, &self);
    return self.ru_minflt + self.ru_majflt;
}

// Where no thread can be started (a limit on threads or processes, or, as
// here, no room left for its stack), the heap is not held ahead and the
// host goes on: holdHeapAhead() says so and a wait for it returns. In a
// child process, before anything here asked for the heap.
void TestHeapLimits::noThreadToBeHad()
{
#if !defined(__GLIBC__) || defined(ZELK_OTHER_ALLOCATOR)
    QSKIP("glibc's own allocator only");
#else
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        long pages = 0;
        if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        // The address space held to what is in use: no room for a stack.
        rlimit limit {};
        getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
        if (pages <= 0 || setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(3);
        // The stacks of threads that ended are kept for new ones: taken up
        // by threads that wait until the child ends.
        pthread_t waiting;
        for (int i = 0; i < 64 && pthread_create(&waiting, nullptr, [](void *) -> void * {
                                      for (;;)
                                          pause();
                                  }, nullptr) == 0;
             ++i) {
        }
        try {
            const bool started = zelk::host::holdHeapAhead();
            zelk::host::waitHeapHeldAhead();
            _exit(started ? 2 : 0);
        } catch (...) {
            _exit(4);   // thrown into the event loop that called it
        }
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY2(WIFEXITED(status), "the child ended by a signal");
    QCOMPARE(WEXITSTATUS(status), 0);
#endif
}

[[maybe_unused]] static long residentPages()
{
    long size = 0, resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &size, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident;
}

// Where the kernel refuses to make the heap resident in one call (its
// answer given here in its place): a kernel that does not know the call
// (before 5.14) has it written in page by page; one with no memory to be
// had is left as it is, no page written in to force it. Where the system
// refuses the room ahead, the held block is taken alone. In a child
// process, before anything here asked for the heap.
void TestHeapLimits::populateRefused_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("held");
    QTest::newRow("a kernel before 5.14") << EINVAL << true;
    QTest::newRow("no memory") << ENOMEM << false;
    // A limit on the process's data below the room ahead: the held block
    // alone is taken and made resident.
    QTest::newRow("no room ahead") << 0 << true;
}

void TestHeapLimits::populateRefused()
{
#if !defined(__GLIBC__) || defined(ZELK_OTHER_ALLOCATOR) || !defined(MADV_POPULATE_WRITE)
    QSKIP("glibc's own allocator only");
#else
    QFETCH(int, error);
    QFETCH(bool, held);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0 && error == 0) {
        long size = 0, resident = 0, shared = 0, text = 0, lib = 0, data = 0;
        if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld %ld %ld %ld %ld %ld", &size, &resident, &shared, &text, &lib, &data) != 6)
                data = 0;
            std::fclose(statm);
        }
        rlimit limit {};
        getrlimit(RLIMIT_DATA, &limit);
        limit.rlim_cur = rlim_t(data) * rlim_t(sysconf(_SC_PAGESIZE)) + zelk::host::kHeapHeldAhead * 2;
        if (data <= 0 || setrlimit(RLIMIT_DATA, &limit) != 0)
            _exit(3);
    } else if (child == 0) {
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_madvise, 0, 3),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, MADV_POPULATE_WRITE, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (__u32(error) & SECCOMP_RET_DATA)),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program {sizeof filter / sizeof filter[0], filter};
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0
            || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            _exit(3);
    }
    if (child == 0) {
        const long before = residentPages();
        if (!zelk::host::holdHeapAhead())
            _exit(4);
        zelk::host::waitHeapHeldAhead();
        const long grown = (residentPages() - before) * sysconf(_SC_PAGESIZE);
        _exit((grown >= long(zelk::host::kHeapHeldAhead / 2)) == held ? 0 : 2);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY2(WIFEXITED(status), "the child ended by a signal");
    QCOMPARE(WEXITSTATUS(status), 0);
#endif
}

// The flags of the mapping that holds `address` ("VmFlags:" of
// /proc/self/smaps) and its size; empty when none holds it.
[[maybe_unused]] static QByteArray mappingFlags(std::uintptr_t address, std::uintptr_t *size)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    bool inside = false;
    const QList<QByteArray> lines = smaps.readAll().split('\n');   // (its size reads 0)
    for (const QByteArray &line : lines) {
        const int dash = line.indexOf('-');
        const int space = line.indexOf(' ');
        if (dash > 0 && space > dash && line.at(space - 1) != ':') {
            bool ok1 = false, ok2 = false;
            const std::uintptr_t from = line.left(dash).toULongLong(&ok1, 16);
            const std::uintptr_t to = line.mid(dash + 1, space - dash - 1).toULongLong(&ok2, 16);
            inside = ok1 && ok2 && from <= address && address < to;
            if (inside)
                *size = to - from;
        } else if (inside && line.startsWith("VmFlags:")) {
            return line.mid(8).trimmed();
        }
    }
    return {};
}

void TestHeapLimits::heldAheadOnceTheWindowHasPainted()
{
    zelk::host::Fixture fx;
    zelk::host::Host host(fx.options());
    host.recordPrompts();
    QVERIFY(host.loadPlugin(zelk::host::Host::pluginFile(QStringLiteral("zelkprobe"))));
    zelk::host::HostWindow window(&host);
    window.rebuildTree();
    QCoreApplication::processEvents();
    QVERIFY(!zelk::host::heapHoldAsked());   // not before the window paints
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(zelk::host::heapHoldAsked());
    zelk::host::waitHeapHeldAhead();
    // The window works as before: a page chosen in the tree opens.
    QVERIFY(window.menuTree()->topLevelItemCount() > 0);
    QVERIFY(host.activate(host.menuPaths().first()));
    QCOMPARE(host.currentPage(), host.menuPaths().first());
    host.closeAll(zelk::host::Host::Close::Discard);
}

void TestHeapLimits::heldHeapIsResident()
{
#if !defined(__GLIBC__) || defined(ZELK_OTHER_ALLOCATOR)
    QVERIFY(!zelk::host::holdHeapAhead());
    QSKIP("glibc's own allocator only");
#else
    QVERIFY(zelk::host::holdHeapAhead());
    QVERIFY(zelk::host::holdHeapAhead());   // once a process
    zelk::host::waitHeapHeldAhead();
    // Half the held heap taken and written: without it, a fault a page.
    const size_t size = zelk::host::kHeapHeldAhead / 2;
    const long before = pageFaults();
    char *volatile block = static_cast<char *>(std::malloc(size));
    QVERIFY(block);
    std::memset(block, 1, size);
    const long faults = pageFaults() - before;
    std::free(block);
    QVERIFY2(faults < 64, qPrintable(QString::number(faults)));
    // The heap's room ahead: its addresses taken with the held block, in
    // one mapping the kernel gives large pages for ("hg") as it is used.
    const auto heapEnd = std::uintptr_t(sbrk(0));
    std::uintptr_t mapped = 0;
    const QList<QByteArray> flags = mappingFlags(heapEnd - zelk::host::kHeapRoomAhead / 2, &mapped).split(' ');
    QVERIFY2(flags.contains("hg"), flags.join(' ').constData());
    QVERIFY2(mapped >= zelk::host::kHeapRoomAhead, qPrintable(QString::number(mapped)));
#endif
}

void TestHeapLimits::largeBlocksStayWithTheHeap()
{
#if !defined(__GLIBC__) || defined(ZELK_OTHER_ALLOCATOR)
    QSKIP("glibc's own allocator only");
#else
    zelk::host::limitHeapArenas();
    // Larger than glibc's own bound for a block mapped apart (32 MB).
    const size_t size = 64u * 1024 * 1024;
    char *volatile block = static_cast<char *>(std::malloc(size));
    QVERIFY(block);
    std::memset(block, 1, size);
    const struct mallinfo2 held = mallinfo2();
    QCOMPARE(held.hblks, size_t(0));   // no mapping of its own
    QVERIFY(held.arena >= size);
    std::free(block);
    // Freed at the heap's top, it stays for the next large block.
    QVERIFY(mallinfo2().arena >= size);
    char *volatile again = static_cast<char *>(std::malloc(size));
    QVERIFY(again);
    QCOMPARE(mallinfo2().hblks, size_t(0));
    std::free(again);
#endif
}

// The heap held to one arena before any thread starts, as zelk-config does
// first thing in main(): a thread started before would keep an arena of
// its own.
int main(int argc, char **argv)
{
    zelk::host::limitHeapArenas();
    QApplication app(argc, argv);
    TestHeapLimits test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_heaplimits.moc"
