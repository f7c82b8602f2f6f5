// The host's heap: large blocks from the one heap and kept there once
// freed, so the next read of a large file finds its pages resident.

#include "platform/host/heaplimits.h"

#include <QtTest>

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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
    void largeBlocksStayWithTheHeap();
};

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

QTEST_APPLESS_MAIN(TestHeapLimits)
#include "tst_heaplimits.moc"
