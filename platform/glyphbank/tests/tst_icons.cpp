/*
 * Checks the glyph bank through Qt Test. Each named icon must report as present, load as a 16x16
 * pixmap with more than 20 non-transparent pixels, and differ from the fallback. Unknown,
 * differently cased, empty and null names must report absent and give a fully opaque 16x16
 * fallback. No two named icons may decode to the same pixel bytes. The slots ending in _data
 * supply the rows their same-named test slot runs once each.
 */
#include "platform/glyphbank/glyphbank.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QtTest>

class TestGlyphbank : public QObject
{
    Q_OBJECT
private slots:
    void namedIconsAreDistinctImages_data();
    void namedIconsAreDistinctImages();
    void unknownNamesGiveTheVisibleFallback_data();
    void unknownNamesGiveTheVisibleFallback();
    void allNamedIconsDiffer();
};

// The names the header lists as known; both the per-name rows and the distinctness check go over
// this array.
static const char *const kNames[] = {"filenew", "filedelete", "duplicate", "copy", "paste",
                                     "up", "down", "back", "forward"};

void TestGlyphbank::namedIconsAreDistinctImages_data()
{
    QTest::addColumn<QString>("name");
    for (const char *n : kNames)
        QTest::newRow(n) << QString::fromLatin1(n);
}

void TestGlyphbank::namedIconsAreDistinctImages()
{
    QFETCH(QString, name);
    const QByteArray n = name.toLatin1();
    QVERIFY(glyphbankHas(n.constData()));
    const char *const *xpm = fnGlyphbank(n.constData());
    QVERIFY(xpm);
    // Compares pointers: a named icon must not hand back the same data as an unknown name does.
    QVERIFY(xpm != fnGlyphbank("no such icon"));
    const QPixmap pm(xpm);
    QVERIFY(!pm.isNull());
    QCOMPARE(pm.size(), QSize(16, 16));
    // Something is drawn: not every pixel transparent.
    const QImage img = pm.toImage();
    int opaque = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            opaque += qAlpha(img.pixel(x, y)) > 0;
    // More than 20 of the 256 pixels must have a nonzero alpha; on failure the message shows the
    // count found.
    QVERIFY2(opaque > 20, qPrintable(QString::number(opaque)));
}

void TestGlyphbank::unknownNamesGiveTheVisibleFallback_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("null");
    QTest::newRow("unknown") << QByteArray("fileopen") << false;
    QTest::newRow("case differs") << QByteArray("FileNew") << false;
    QTest::newRow("empty") << QByteArray("") << false;
    // The null column marks the row that passes nullptr, since a default QByteArray's constData()
    // still points at an empty string.
    QTest::newRow("null") << QByteArray() << true;
}

void TestGlyphbank::unknownNamesGiveTheVisibleFallback()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, null);
    // Without the flag the "empty" and "null" rows would pass the same empty string.
    const char *arg = null ? nullptr : name.constData();
    QVERIFY(!glyphbankHas(arg));
    const char *const *xpm = fnGlyphbank(arg);
    QVERIFY(xpm);
    const QPixmap pm(xpm);
    QVERIFY(!pm.isNull());
    QCOMPARE(pm.size(), QSize(16, 16));
    // Fully opaque, so it cannot go unnoticed.
    const QImage img = pm.toImage();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            QCOMPARE(qAlpha(img.pixel(x, y)), 255);
}

void TestGlyphbank::allNamedIconsDiffer()
{
    QSet<QByteArray> seen;
    for (const char *n : kNames) {
        const QImage img = QPixmap(fnGlyphbank(n)).toImage();
        // The decoded image's raw bytes act as its fingerprint; identical pixels collide in the
        // set, and the failure names the icon found second.
        const QByteArray bytes(reinterpret_cast<const char *>(img.constBits()), int(img.sizeInBytes()));
        QVERIFY2(!seen.contains(bytes), n);
        seen.insert(bytes);
    }
}

QTEST_MAIN(TestGlyphbank)
#include "tst_icons.moc"
