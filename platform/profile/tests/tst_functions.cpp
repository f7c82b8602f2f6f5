// The profile-file functions: reads, enumeration, truncation, edits, batches
// and the parsed-copy cache.

#include "platform/profile/profile.h"
#include "platform/profile/profile_qt.h"

#include "platform/host/testsupport/file_size_limit.h"
#include "platform/host/testsupport/locked_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Stands in the tables for a null pointer or for "no file". fileBytes() returns it for a file it
// cannot open, so an expected kNull "after" means the file must still not exist.
const QByteArray kNull = "<null>"; // stands for a null pointer in the tables

// Turns a table cell into a C argument: kNull gives nullptr, any other cell the array's own
// NUL-terminated bytes, valid only while that QByteArray lives.
const char *arg(const QByteArray &b)
{
    return b == kNull ? nullptr : b.constData();
}

// Creates or truncates the file and reports success only when every byte was written. An empty
// array gives an empty file, not a missing one, which the "empty file" rows rely on.
bool putFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

// Reads the whole file. kNull comes back when it cannot be opened (missing, or a folder the open
// refuses), so tests can tell "no file" from an empty one.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return kNull;
    return f.readAll();
}

// Rewrites a file in place (same inode), keeping its modification time.
void rewriteInPlace(const QString &path, const QByteArray &bytes, bool keepMtime)
{
    // The times are taken before writing so that futimens can put the old access and modification
    // times back afterwards.
    struct stat before {};
    QVERIFY(::stat(QFile::encodeName(path).constData(), &before) == 0);
    // Opened without O_CREAT or O_TRUNC: the file must exist, and it keeps its inode, unlike a
    // save through a temporary file and rename.
    int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
    QVERIFY(fd >= 0);
    // Overwrites from offset 0. ftruncate then cuts any old tail when the new text is shorter;
    // with equal sizes the length does not change at all.
    QCOMPARE(::pwrite(fd, bytes.constData(), size_t(bytes.size()), 0), ssize_t(bytes.size()));
    QVERIFY(::ftruncate(fd, bytes.size()) == 0);
    if (keepMtime) {
        // Restoring the saved modification time leaves size and mtime as they were for a same-size
        // rewrite. The status-change time still moves, which is what the later cache tests look
        // at.
        timespec times[2] = {before.st_atim, before.st_mtim};
        QVERIFY(::futimens(fd, times) == 0);
    }
    ::close(fd);
}

// Fills a buffer of size+1 bytes with 0x7f and returns only the n bytes the call counted, without
// the terminator. The default size of 256 matches readSystemKey's buffer.
QByteArray readString(const QByteArray &file, const char *section, const char *key,
                      const char *def = "", DWORD size = 256, DWORD *count = nullptr)
{
    QByteArray buf(int(size) + 1, '\x7f');
    DWORD n = GetPrivateProfileStringA(section, key, def, buf.data(), size, file.constData());
    if (count)
        *count = n;
    return QByteArray(buf.constData(), int(n));
}

// Copies a string_view with its exact length, so views that are not NUL-terminated, or that hold
// NULs, compare correctly with QByteArray expectations.
QByteArray bytesOf(std::string_view s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

// The section names of a file as a plain line-by-line reading finds them:
// a line (its line end and one CR before it off) whose first character
// that is not a blank (space, tab, CR, VT, FF) is "[" names the text up to
// its last "]", blanks trimmed; empty names are not listed.
QByteArrayList namesLineByLine(const QByteArray &file)
{
    // No line feed in the set: lines are already split on '\n'. CR counts as a blank, so a second
    // CR before the line end is trimmed too.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    // Takes its text by value and strips leading, then trailing blanks; an all-blank text comes
    // back empty.
    auto trim = [&](QByteArray t) {
        while (!t.isEmpty() && blank(t.front()))
            t.remove(0, 1);
        while (!t.isEmpty() && blank(t.back()))
            t.chop(1);
        return t;
    };
    QByteArrayList names;
    // A UTF-8 byte-order mark at the start of the file is no part of its
    // first line.
    QByteArrayList lines = (file.startsWith("\xef\xbb\xbf") ? file.mid(3) : file).split('\n');
    for (QByteArray line : lines) {
        // Only one CR is chopped. With "\t[A]\r\r" the remaining CR is taken off by trim(), giving
        // the header "[A]".
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray t = trim(line);
        // A header needs '[' as its first non-blank character: " x[y]", "K=[x]" and "a\r[x]" are
        // therefore not headers.
        if (!t.startsWith('['))
            continue;
        QByteArray rest = t.mid(1);
        // The name runs to the last ']': "[a]b]" names "a]b" and "[A][B]" names "A][B". Without
        // any ']' the rest of the line is the name, so "[ C " gives "C".
        const int close = rest.lastIndexOf(']');
        if (close >= 0)
            rest.truncate(close);
        rest = trim(rest);
        // Empty names such as "[]", "[ ]" or a lone "[" at the end are dropped, as the section
        // list leaves them out.
        if (!rest.isEmpty())
            names << rest;
    }
    return names;
}

} // namespace

// Every test works on files in one temporary folder. Each file has a fresh name, so a parsed copy
// cached for one test's file is never met by another test.
class ProfileTest : public QObject {
    Q_OBJECT

private:
    // Removed with its contents when the test object is destroyed, after the last slot has run.
    QTemporaryDir m_dir;
    int m_counter = 0;
    // Gives f1.cfg, f2.cfg and so on, never repeating within a run. It only builds the path; the
    // file exists once putFile or a write creates it.
    QString freshPath() { return m_dir.filePath(QStringLiteral("f%1.cfg").arg(++m_counter)); }

private slots:
    // Every other slot depends on the folder, so the run stops here if it could not be made.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Each *_data slot fills the table that QTest runs the matching slot on once per row, fetching
    // the columns with QFETCH.
    void read_data();
    void read();
    void sectionNames_data();
    void sectionNames();
    void sectionNamesBufferLoop();
    void write_data();
    void write();
    void writeFailures();
    void readOnlyFileIsNotWritten_data();
    void readOnlyFileIsNotWritten();
    void refusedWrites_data();
    void refusedWrites();
    // Reuses write()'s table, so an edit must leave exactly the bytes that the C calls of the same
    // row leave.
    void editWrites_data() { write_data(); }
    void editWrites();
    void editInBatchAndFailures();
    void batchDefersWrites();
    void batchNestsAndCommitsOnce();
    void batchWithoutChangesWritesNothing();
    void batchCommitFailure();
    void batchOnlyCoversItsFile();
    void cacheReadsOnce();
    void cacheSeesChangesOnDisk();
    void cacheSeesSameSizeRewriteInSameTick();
    void cacheSeesReplacedFile();
    void cacheForgetsDeletedFile();
    void batchesOnEveryCachedFile();
    void systemKey_data();
    void systemKey();
    void systemKeysOfWhatIsNoFile();
    void systemKeysReadTheFileOnce();
    void headerLines_data();
    void headerLines();
    void appendSections_data();
    void appendSections();
    void appendSectionsToIndexedFile();
    void appendSectionsToFileMadeMeanwhile();
    void manySections();
    void largeWriteReadBack();
    void writeOfManyPieces();
};

void ProfileTest::read_data()
{
    QTest::addColumn<QByteArray>("file");     // kNull: no file
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("def");
    QTest::addColumn<uint>("size");
    // Only the bytes the returned count covers; for lists the NULs between names are part of them.
    QTest::addColumn<QByteArray>("expected"); // the bytes counted by the result
    QTest::addColumn<uint>("count");

    // A module file in CR LF form, shared by the rows on missing keys and defaults.
    const QByteArray sys = "[System]\r\nName=Pump house log\r\nConfigTool=Home/Alarms/Outputs/Database\r\n";
    // "Pump house log" is 14 bytes, and the CR before the line end is not part of the value.
    QTest::newRow("crlf value") << sys << QByteArray("System") << QByteArray("Name") << QByteArray("x") << 256u
                                << QByteArray("Pump house log") << 14u;
    QTest::newRow("lf value") << QByteArray("[System]\nName=a\nConfigTool=b\n") << QByteArray("System")
                              << QByteArray("ConfigTool") << QByteArray("") << 256u << QByteArray("b") << 1u;
    QTest::newRow("no final line end") << QByteArray("[S]\nK=v") << QByteArray("S") << QByteArray("K")
                                       << QByteArray("") << 256u << QByteArray("v") << 1u;
    QTest::newRow("case of names") << QByteArray("[sYsTeM]\nnAmE=x\n") << QByteArray("SYSTEM")
                                   << QByteArray("name") << QByteArray("") << 256u << QByteArray("x") << 1u;
    // Blanks around the header name, the key and the value are trimmed, but the two blanks inside
    // "a  b" stay, giving a count of 4.
    QTest::newRow("blanks trimmed") << QByteArray("  [ System ]  \n \t Name \t=  a  b \t\n") << QByteArray("System")
                                    << QByteArray("Name") << QByteArray("") << 256u << QByteArray("a  b") << 4u;
    // The names asked for are trimmed the same way before they are compared.
    QTest::newRow("blanks around asked names") << QByteArray("[System]\nName=x\n") << QByteArray(" System ")
                                               << QByteArray(" Name ") << QByteArray("") << 256u << QByteArray("x") << 1u;
    // One outer pair of matching quotes is taken off; the blanks inside them stay, so " q " counts
    // 3.
    QTest::newRow("double quotes") << QByteArray("[S]\nK=\" q \"\n") << QByteArray("S") << QByteArray("K")
                                   << QByteArray("") << 256u << QByteArray(" q ") << 3u;
    QTest::newRow("single quotes") << QByteArray("[S]\nK='q'\n") << QByteArray("S") << QByteArray("K")
                                   << QByteArray("") << 256u << QByteArray("q") << 1u;
    // Only the outermost pair goes: ""q"" reads as "q" with its own quotes, count 3.
    QTest::newRow("one pair only") << QByteArray("[S]\nK=\"\"q\"\"\n") << QByteArray("S") << QByteArray("K")
                                   << QByteArray("") << 256u << QByteArray("\"q\"") << 3u;
    // Quotes that do not match, or a single quote character, are kept as they are.
    QTest::newRow("mismatched quotes kept") << QByteArray("[S]\nK=\"q'\n") << QByteArray("S") << QByteArray("K")
                                            << QByteArray("") << 256u << QByteArray("\"q'") << 3u;
    QTest::newRow("lone quote kept") << QByteArray("[S]\nK=\"\n") << QByteArray("S") << QByteArray("K")
                                     << QByteArray("") << 256u << QByteArray("\"") << 1u;
    // An empty quoted value reads as empty, not as the default "d".
    QTest::newRow("empty quotes") << QByteArray("[S]\nK=\"\"\n") << QByteArray("S") << QByteArray("K")
                                  << QByteArray("d") << 256u << QByteArray("") << 0u;
    // Only the first '=' splits key from value; later ones belong to the value.
    QTest::newRow("value after first =") << QByteArray("[S]\nK=a=b\n") << QByteArray("S") << QByteArray("K")
                                         << QByteArray("") << 256u << QByteArray("a=b") << 3u;
    // A key present with an empty value returns that empty value; the default is used only when
    // the key is missing.
    QTest::newRow("empty value is not default") << QByteArray("[System]\nName=\n") << QByteArray("System")
                                                << QByteArray("Name") << QByteArray("file") << 256u
                                                << QByteArray("") << 0u;
    // A line without '=' is found as key "K" with an empty value, so the default is not used. In
    // key lists such lines are left out.
    QTest::newRow("line without = is an empty key") << QByteArray("[S]\nK\n") << QByteArray("S") << QByteArray("K")
                                                    << QByteArray("d") << 256u << QByteArray("") << 0u;
    QTest::newRow("missing key: default") << sys << QByteArray("System") << QByteArray("Module")
                                          << QByteArray("dflt") << 256u << QByteArray("dflt") << 4u;
    // Trailing blanks are trimmed from the default but leading ones kept: " d f \t " gives " d f",
    // 4 bytes.
    QTest::newRow("default trailing blanks") << sys << QByteArray("System") << QByteArray("Module")
                                             << QByteArray(" d f \t ") << 256u << QByteArray(" d f") << 4u;
    // A null default acts as an empty one: nothing copied, count 0.
    QTest::newRow("null default") << sys << QByteArray("System") << QByteArray("Module") << kNull << 256u
                                  << QByteArray("") << 0u;
    QTest::newRow("missing section: default") << sys << QByteArray("Other") << QByteArray("Name")
                                              << QByteArray("d") << 256u << QByteArray("d") << 1u;
    QTest::newRow("missing file: default") << kNull << QByteArray("System") << QByteArray("Name")
                                           << QByteArray("d") << 256u << QByteArray("d") << 1u;
    // No file at all, and the default is truncated like a value: size 4 leaves room for 3 bytes
    // and the NUL.
    QTest::newRow("default truncated") << kNull << QByteArray("S") << QByteArray("K") << QByteArray("abcdef")
                                       << 4u << QByteArray("abc") << 3u;
    // Section names compare without regard to ASCII case, and the first matching section answers.
    QTest::newRow("first section wins") << QByteArray("[S]\nK=1\n[s]\nK=2\n") << QByteArray("S")
                                        << QByteArray("K") << QByteArray("") << 256u << QByteArray("1") << 1u;
    // Only the first section of a name is searched: a key that exists only in a later "[S]" gives
    // the default.
    QTest::newRow("key only in second section") << QByteArray("[S]\nA=1\n[S]\nK=2\n") << QByteArray("S")
                                                << QByteArray("K") << QByteArray("d") << 256u << QByteArray("d") << 1u;
    // Key names fold case too, and the first matching key line wins.
    QTest::newRow("first key wins") << QByteArray("[S]\nK=1\nk=2\n") << QByteArray("S") << QByteArray("K")
                                    << QByteArray("") << 256u << QByteArray("1") << 1u;
    // A line starting with ';' is a comment and never a key.
    QTest::newRow("comment is no key") << QByteArray("[S]\n;K=1\n") << QByteArray("S") << QByteArray("K")
                                       << QByteArray("d") << 256u << QByteArray("d") << 1u;
    // Key lines above the first header belong to no section.
    QTest::newRow("keys above the first header") << QByteArray("K=1\n[S]\n") << QByteArray("S")
                                                 << QByteArray("K") << QByteArray("d") << 256u << QByteArray("d") << 1u;
    // The header name runs to the last bracket, as namesLineByLine reads it.
    QTest::newRow("header to last bracket") << QByteArray("[a]b]\nK=1\n") << QByteArray("a]b")
                                            << QByteArray("K") << QByteArray("") << 256u << QByteArray("1") << 1u;
    // A value longer than the buffer is cut to size-1 bytes plus NUL: "abcdef" into 4 gives "abc",
    // count 3.
    QTest::newRow("truncated value") << QByteArray("[S]\nK=abcdef\n") << QByteArray("S") << QByteArray("K")
                                     << QByteArray("") << 4u << QByteArray("abc") << 3u;
    // A value that just fits gives the same count as the truncated row above, so a count of size-1
    // does not tell the two apart.
    QTest::newRow("fits exactly") << QByteArray("[S]\nK=abc\n") << QByteArray("S") << QByteArray("K")
                                  << QByteArray("") << 4u << QByteArray("abc") << 3u;
    // A buffer of one byte holds only the terminator.
    QTest::newRow("size one") << QByteArray("[S]\nK=abc\n") << QByteArray("S") << QByteArray("K")
                              << QByteArray("") << 1u << QByteArray("") << 0u;
    // 300 bytes into a 256-byte buffer: 255 come back, as readSystemKey expects.
    QTest::newRow("300 characters into 256") << QByteArray("[System]\nName=" + QByteArray(300, 'n') + "\n")
                                             << QByteArray("System") << QByteArray("Name") << QByteArray("")
                                             << 256u << QByteArray(255, 'n') << 255u;
    // 8-bit bytes in names and values are passed through unchanged; the value counts 11 bytes.
    QTest::newRow("8-bit bytes") << QByteArray("[Ger\xe4te]\nN\xe4me=Pumpe \xc4\xd6\xdc\xff\x80\n")
                                 << QByteArray("Ger\xe4te") << QByteArray("N\xe4me") << QByteArray("")
                                 << 256u << QByteArray("Pumpe \xc4\xd6\xdc\xff\x80") << 11u;
    // These two 8-bit bytes are not matched to each other as one name, so the section is not found
    // and the default comes back.
    QTest::newRow("8-bit letters keep their case") << QByteArray("[\xc4]\nK=1\n") << QByteArray("\xe4")
                                                   << QByteArray("K") << QByteArray("d") << 256u
                                                   << QByteArray("d") << 1u;
    // Enumeration: a null key lists the section's keys, a null section the
    // section names; each name NUL-terminated, then a final NUL.
    const QByteArray keys = "[S]\r\nA=1\r\n;c=3\r\n B =2\r\n\r\nC\r\n[T]\r\nD=4\r\n";
    // Only lines holding "=" are keys of the list (the line "C" is not).
    QTest::newRow("key list") << keys << QByteArray("S") << kNull << QByteArray("d") << 256u
                              << QByteArray("A\0B\0", 4) << 4u;
    // Lines without '=' are absent, and so is "=v", whose key is empty; "L=" is listed because it
    // has a name.
    QTest::newRow("key list: lines without = left out")
        << QByteArray("[S]\nLone\nK=1\n  Other  \nL=\n=v\n") << QByteArray("S") << kNull << QByteArray("d")
        << 256u << QByteArray("K\0L\0", 4) << 4u;
    // A section holding only lines without '=' lists nothing: count 0 and no default.
    QTest::newRow("key list of lines without =") << QByteArray("[S]\nLone\n[T]\nK=1\n") << QByteArray("S")
                                                 << kNull << QByteArray("d") << 256u << QByteArray("") << 0u;
    // A list that fills the buffer exactly counts as cut: size-2.
    QTest::newRow("key list fills the buffer") << QByteArray("[S]\nAlpha=1\nBeta=2\n") << QByteArray("S")
                                               << kNull << QByteArray("") << 12u
                                               << QByteArray("Alpha\0Beta\0\0", 10) << 10u;
    // The whole list "Alpha\0Beta\0" plus the final NUL is 12 bytes. With size 12 it fills the
    // buffer and the row above returns 10 (size-2); with 13 there is room and the full count 11
    // comes back.
    QTest::newRow("key list one byte more") << QByteArray("[S]\nAlpha=1\nBeta=2\n") << QByteArray("S")
                                            << kNull << QByteArray("") << 13u
                                            << QByteArray("Alpha\0Beta\0", 11) << 11u;
    // "A\0B\0" and the final NUL need 5 bytes, exactly the size, so the list counts as cut: size-2
    // = 3, ending after "B".
    QTest::newRow("key list cut") << keys << QByteArray("S") << kNull << QByteArray("d") << 5u
                                  << QByteArray("A\0B", 3) << 3u;
    // A cut may split a name: with size 10 the second name is cut to "Be", count 8 = size-2.
    QTest::newRow("key list cut in a name") << QByteArray("[S]\nAlpha=1\nBeta=2\n") << QByteArray("S") << kNull
                                            << QByteArray("") << 10u << QByteArray("Alpha\0Be", 8) << 8u;
    // A key list of a missing section returns the default, trimmed of its trailing blank: "dd" and
    // count 2.
    QTest::newRow("key list of missing section") << keys << QByteArray("X") << kNull << QByteArray("dd ")
                                                 << 256u << QByteArray("dd") << 2u;
    // A section that exists but has no keys gives an empty list, not the default.
    QTest::newRow("key list of empty section") << QByteArray("[S]\n[T]\nA=1\n") << QByteArray("S") << kNull
                                               << QByteArray("d") << 256u << QByteArray("") << 0u;
    // A null section lists section names; the key argument is then not used.
    QTest::newRow("section list") << keys << kNull << QByteArray("ignored") << QByteArray("d") << 256u
                                  << QByteArray("S\0T\0", 4) << 4u;
    // No file: an empty section list, and the default is not copied.
    QTest::newRow("section list of missing file") << kNull << kNull << kNull << QByteArray("d") << 256u
                                                  << QByteArray("") << 0u;
}

void ProfileTest::read()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, def);
    QFETCH(uint, size);
    QFETCH(QByteArray, expected);
    QFETCH(uint, count);

    const QString path = freshPath();
    if (file != kNull)
        QVERIFY(putFile(path, file));
    const QByteArray name = QFile::encodeName(path);
    // Eight spare bytes beyond the stated size, all 0x7f, so any write past the buffer shows.
    QByteArray buf(int(size) + 8, '\x7f');
    const DWORD n = GetPrivateProfileStringA(arg(section), arg(key), arg(def), buf.data(), size,
                                             name.constData());
    QCOMPARE(n, DWORD(count));
    QCOMPARE(buf.left(int(n)), expected);
    // The counted bytes are always followed by a terminator inside the buffer.
    QCOMPARE(buf.at(int(n)), '\0');
    if ((key == kNull || section == kNull) && size >= 2) {
        // Lists end with two NULs within the buffer: the last name's and a
        // final one, or, when cut, two after the count.
        const bool complete = n > 0 && buf.at(int(n) - 1) == '\0';
        QVERIFY(complete || buf.at(int(n) + 1) == '\0');
    }
    // The byte at index size is the first byte the call does not own, and it must still be 0x7f.
    QCOMPARE(buf.at(int(size)), '\x7f'); // nothing written beyond the buffer
}

void ProfileTest::sectionNames_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<uint>("size");
    // Compared over its whole length, so the NULs after the returned count are checked as well.
    QTest::addColumn<QByteArray>("expected"); // the whole buffer's used part
    QTest::addColumn<uint>("count");

    // A comment line above the first header, and a blank line between the sections.
    const QByteArray two = "; process definitions\n[Pump1]\nRule=INPUT\n\n[All]\nRule=OR\n";
    // "Pump1\0All\0" counts 10, and an eleventh byte holds the final NUL.
    QTest::newRow("fits") << two << 256u << QByteArray("Pump1\0All\0\0", 11) << 10u;
    // Size 12 exceeds the 11 bytes the list needs, so the count is complete.
    QTest::newRow("one byte more than the list") << two << 12u << QByteArray("Pump1\0All\0\0", 11) << 10u;
    // The list with its final NUL fills the buffer: counted as cut, as on
    // the platform; every name is there.
    QTest::newRow("fills the buffer: size-2") << two << 11u << QByteArray("Pump1\0All\0\0", 11) << 9u;
    // Size 10: "All" is cut to "Al", two NULs follow, and the count is 8 = size-2.
    QTest::newRow("one short: size-2") << two << 10u << QByteArray("Pump1\0Al\0\0", 10) << 8u;
    // Size 8 cuts right after "Pump1\0", and the count is 6 = size-2.
    QTest::newRow("cut at a name end") << two << 8u << QByteArray("Pump1\0\0\0", 8) << 6u;
    // With size 2 no name fits; the buffer holds only the two NULs and the count is 0.
    QTest::newRow("size two") << two << 2u << QByteArray("\0\0", 2) << 0u;
    // A file without headers still gets the empty list's two NULs.
    QTest::newRow("no sections") << QByteArray("K=1\n") << 16u << QByteArray("\0\0", 2) << 0u;
    QTest::newRow("empty file") << QByteArray("") << 16u << QByteArray("\0\0", 2) << 0u;
    QTest::newRow("missing file") << kNull << 16u << QByteArray("\0\0", 2) << 0u;
    // Names are listed as spelled in the file, and CR is not part of a name.
    QTest::newRow("crlf and case kept") << QByteArray("[Pump1]\r\n[pUMP2]\r\n") << 64u
                                        << QByteArray("Pump1\0pUMP2\0\0", 13) << 12u;
}

void ProfileTest::sectionNames()
{
    QFETCH(QByteArray, file);
    QFETCH(uint, size);
    QFETCH(QByteArray, expected);
    QFETCH(uint, count);
    const QString path = freshPath();
    if (file != kNull)
        QVERIFY(putFile(path, file));
    QByteArray buf(int(size) + 4, '\x7f');
    const DWORD n = GetPrivateProfileSectionNamesA(buf.data(), size, QFile::encodeName(path).constData());
    QCOMPARE(n, DWORD(count));
    // Checks the expected prefix, including the NULs written past the count.
    QCOMPARE(buf.left(expected.size()), expected);
    QCOMPARE(buf.at(int(size)), '\x7f');
}

// The caller's loop: double the buffer while the count is size-2.
void ProfileTest::sectionNamesBufferLoop()
{
    const QString path = freshPath();
    QByteArray text;
    QByteArray expected;
    // 3000 names of 10 to 13 bytes each with their NULs: 100 + 990 + 10800 + 26000 = 37890 bytes
    // of list.
    for (int i = 0; i < 3000; ++i) {
        const QByteArray name = "Process_" + QByteArray::number(i);
        text += "[" + name + "]\nRule=OR\n";
        expected += name + '\0';
    }
    QVERIFY(putFile(path, text));
    // 1000 is far too small, so the loop must double: 1000, 2000, ..., 32000 are all cut, and
    // 64000 holds the 37890 bytes plus the final NUL, after six rounds.
    DWORD size = 1000;
    QByteArray buf(int(size), 0);
    DWORD n = GetPrivateProfileSectionNamesA(buf.data(), size, QFile::encodeName(path).constData());
    int rounds = 0;
    // A count of exactly size-2 is the only sign that the list was cut.
    while (n == size - 2) {
        size *= 2;
        buf.resize(int(size));
        n = GetPrivateProfileSectionNamesA(buf.data(), size, QFile::encodeName(path).constData());
        ++rounds;
    }
    // Proves the first call really was cut, so the loop condition was exercised.
    QVERIFY(rounds > 0);
    QCOMPARE(n, DWORD(expected.size()));
    QCOMPARE(buf.left(int(n)), expected);
}

void ProfileTest::write_data()
{
    QTest::addColumn<QByteArray>("before"); // kNull: no file
    QTest::addColumn<QByteArrayList>("calls"); // section, key, value per call
    QTest::addColumn<QByteArray>("after");  // kNull: still no file

    const QByteArray procDef = "; process definitions\n[Pump1]\nRule=INPUT\nGroup=Pumps\nInputs=1,0\nLatch=1\n\n"
                               "[Old]\nRule=INPUT\nInputs=2,3\n";
    // Triples of section, key, value. Old is deleted, Group is changed in Pump1, and All is made
    // with three keys, one of them empty.
    const QByteArrayList update = {"Old", kNull, kNull,          "Pump1", "Group", "Tanks",
                                   "All", "Rule", "OR",          "All", "Group", "",
                                   "All", "Inputs", "Pump1"};
    // Old's header and keys are gone while the blank line before it stays. All is appended at the
    // end with LF, the file's first line end.
    const QByteArray updated = "; process definitions\n[Pump1]\nRule=INPUT\nGroup=Tanks\nInputs=1,0\nLatch=1\n\n"
                               "[All]\nRule=OR\nGroup=\nInputs=Pump1\n";
    QTest::newRow("process update, lf") << procDef << update << updated;
    // The same update on a CR LF file must keep CR LF throughout.
    QByteArray crlfBefore = procDef, crlfAfter = updated;
    crlfBefore.replace("\n", "\r\n");
    crlfAfter.replace("\n", "\r\n");
    QTest::newRow("process update, crlf") << crlfBefore << update << crlfAfter;

    // A new file has no line end to copy, so CR LF is used.
    QTest::newRow("new file gets crlf") << kNull << QByteArrayList{"System", "Name", "x", "System", "Module", "m"}
                                        << QByteArray("[System]\r\nName=x\r\nModule=m\r\n");
    QTest::newRow("empty file gets crlf") << QByteArray("") << QByteArrayList{"S", "K", "v"}
                                          << QByteArray("[S]\r\nK=v\r\n");
    // Only B's line changes; the comment and T's B keep their place and text.
    QTest::newRow("replace in place") << QByteArray("[S]\n;c\nA=1\nB=2\nC=3\n[T]\nB=9\n")
                                      << QByteArrayList{"S", "B", "new value"}
                                      << QByteArray("[S]\n;c\nA=1\nB=new value\nC=3\n[T]\nB=9\n");
    // The matched header and key keep their spelling from the file, but the line is rewritten as
    // key=value without its blanks.
    QTest::newRow("replace keeps spelling of names") << QByteArray("[PUMP]\n  RULE = x \n")
                                                     << QByteArrayList{"pump", "Rule", "y"}
                                                     << QByteArray("[PUMP]\nRULE=y\n");
    // Writing the value a key already holds leaves the bytes unchanged.
    QTest::newRow("same value writes nothing new") << QByteArray("[S]\r\nK=v\r\n") << QByteArrayList{"S", "K", "v"}
                                                   << QByteArray("[S]\r\nK=v\r\n");
    // A new key goes right after the section's last key line, ahead of the comment and blank line
    // that lead to [T].
    QTest::newRow("new key after last key line") << QByteArray("[S]\nA=1\n; about T\n\n[T]\nB=2\n")
                                                 << QByteArrayList{"S", "N", "v"}
                                                 << QByteArray("[S]\nA=1\nN=v\n; about T\n\n[T]\nB=2\n");
    // With no key line in the section, the new key goes right after its header.
    QTest::newRow("new key in empty section") << QByteArray("[S]\n\n[T]\n") << QByteArrayList{"S", "N", "v"}
                                              << QByteArray("[S]\nN=v\n\n[T]\n");
    // A last line without an end first gets the file's line end (CR LF here), then the new line.
    QTest::newRow("new key in last line without end")
        << QByteArray("[S]\r\nA=1") << QByteArrayList{"S", "N", "v"} << QByteArray("[S]\r\nA=1\r\nN=v\r\n");
    // A new section is appended after the file's end, with the missing LF added before its header.
    QTest::newRow("new section at end, no final line end")
        << QByteArray("[S]\nA=1") << QByteArrayList{"T", "N", "v"} << QByteArray("[S]\nA=1\n[T]\nN=v\n");
    // A trailing comment stays above the new section.
    QTest::newRow("new section after comments") << QByteArray("[S]\nA=1\n;end\n")
                                                << QByteArrayList{"T", "N", "v"}
                                                << QByteArray("[S]\nA=1\n;end\n[T]\nN=v\n");
    // Section and key are trimmed when written, the value is not; reading it back trims it to "v".
    QTest::newRow("names trimmed on write") << QByteArray("") << QByteArrayList{" S ", " K ", " v "}
                                            << QByteArray("[S]\r\nK= v \r\n");
    // The value is written as given, quotes included; read back, the outer pair is taken off.
    QTest::newRow("quotes written as given") << QByteArray("[S]\n") << QByteArrayList{"S", "K", "\"a\""}
                                             << QByteArray("[S]\nK=\"a\"\n");
    // Deletion finds the key without regard to case and removes only its line; the comment after
    // it stays.
    QTest::newRow("delete key") << QByteArray("[S]\nA=1\nB=2\n;c\n") << QByteArrayList{"S", "b", kNull}
                                << QByteArray("[S]\nA=1\n;c\n");
    // Removing the unended last line also removes the line end before it, so the file still ends
    // without one.
    QTest::newRow("delete key keeps missing final end") << QByteArray("[S]\nA=1\nB=2")
                                                        << QByteArrayList{"S", "B", kNull} << QByteArray("[S]\nA=1");
    // Deleting a key that is missing, or a key of a missing section, changes nothing and still
    // returns success.
    QTest::newRow("delete missing key") << QByteArray("[S]\nA=1\n") << QByteArrayList{"S", "Z", kNull, "Z", "A", kNull}
                                        << QByteArray("[S]\nA=1\n");
    // A deleted section takes its comments and blank lines along, up to the next header.
    QTest::newRow("delete section with its comments") << QByteArray("[A]\nK=1\n[b]\n;x\nK=2\n\n[C]\nK=3\n")
                                                      << QByteArrayList{"B", kNull, kNull}
                                                      << QByteArray("[A]\nK=1\n[C]\nK=3\n");
    // After the first [A] goes, the later [a] is the one that answers and takes the write.
    QTest::newRow("delete first of two sections") << QByteArray("[A]\nK=1\n[a]\nK=2\n")
                                                  << QByteArrayList{"A", kNull, kNull, "A", "K", "3"}
                                                  << QByteArray("[a]\nK=3\n");
    // Deleting the only section leaves an empty file, so the section made again gets CR LF.
    QTest::newRow("delete then make again") << QByteArray("[A]\nK=1\nL=2\n")
                                            << QByteArrayList{"A", kNull, kNull, "A", "K", "3"}
                                            << QByteArray("[A]\r\nK=3\r\n");
    // Deletes on a missing file succeed without creating it.
    QTest::newRow("delete in missing file makes none") << kNull
                                                       << QByteArrayList{"A", kNull, kNull, "A", "K", kNull}
                                                       << kNull;
    // "a" matches the first of the two sections, not the one spelled "a".
    QTest::newRow("write to first of two sections") << QByteArray("[A]\nK=1\n[a]\nK=2\n")
                                                    << QByteArrayList{"a", "K", "x"}
                                                    << QByteArray("[A]\nK=x\n[a]\nK=2\n");
    // A's LF line is kept as it is, while the new key C takes the file's first line end, CR LF.
    QTest::newRow("mixed line ends kept") << QByteArray("[S]\r\nA=1\nB=2\r\n") << QByteArrayList{"S", "A", "9", "S", "C", "3"}
                                          << QByteArray("[S]\r\nA=9\nB=2\r\nC=3\r\n");
    QTest::newRow("lines above first header kept") << QByteArray("top=1\n;x\n[S]\n") << QByteArrayList{"S", "K", "v"}
                                                   << QByteArray("top=1\n;x\n[S]\nK=v\n");
    // An editor's byte-order mark: the first section is found, and the
    // mark stays where it was.
    QTest::newRow("byte-order mark, key replaced")
        << QByteArray("\xef\xbb\xbf[Pump1]\r\nRule=OR\r\nInputs=A\r\n[B]\r\nK=1\r\n")
        << QByteArrayList{"Pump1", "Inputs", "A,C"}
        << QByteArray("\xef\xbb\xbf[Pump1]\r\nRule=OR\r\nInputs=A,C\r\n[B]\r\nK=1\r\n");
    // Deleting the first section (matched as "pump1") keeps the mark at the start, ahead of [B].
    QTest::newRow("byte-order mark, first section deleted")
        << QByteArray("\xef\xbb\xbf[Pump1]\nRule=INPUT\n[B]\nK=1\n") << QByteArrayList{"pump1", kNull, kNull}
        << QByteArray("\xef\xbb\xbf[B]\nK=1\n");
    // The existing 8-bit key is replaced in place and the new one appended; no byte is changed on
    // the way.
    QTest::newRow("8-bit bytes pass through") << QByteArray("[S]\n;\xa7 \xe4\xf6\n\xc4=\xff\n")
                                              << QByteArrayList{"S", "N\xe9", "\x80\xfe", "S", "\xc4", "\xe0"}
                                              << QByteArray("[S]\n;\xa7 \xe4\xf6\n\xc4=\xe0\nN\xe9=\x80\xfe\n");
}

void ProfileTest::write()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArrayList, calls);
    QFETCH(QByteArray, after);
    const QString path = freshPath();
    if (before != kNull)
        QVERIFY(putFile(path, before));
    const QByteArray name = QFile::encodeName(path);
    // Every call must return 1, deletions of missing sections and keys included.
    for (int i = 0; i + 2 < calls.size(); i += 3)
        QCOMPARE(WritePrivateProfileStringA(arg(calls[i]), arg(calls[i + 1]), arg(calls[i + 2]), name.constData()), 1);
    QCOMPARE(fileBytes(path), after);
    // A fresh read of the result agrees with the parsed copy kept in memory.
    zelk::clearProfileCache();
    for (int i = 0; i + 2 < calls.size(); i += 3) {
        // Deletions have no value to read back.
        if (calls[i + 1] == kNull || calls[i + 2] == kNull)
            continue;
        const QByteArray got = readString(name, calls[i], calls[i + 1], "<default>");
        // This holds for the table because its only quoted value is one outer pair, which the read
        // takes off.
        QCOMPARE(got, QByteArray(calls[i + 2]).trimmed().replace("\"", ""));
    }
}

void ProfileTest::writeFailures()
{
    const QString inMissingDir = m_dir.filePath(QStringLiteral("no/such/dir/x.cfg"));
    // Missing folders are not created: the call fails and no file appears.
    QCOMPARE(WritePrivateProfileStringA("S", "K", "v", QFile::encodeName(inMissingDir).constData()), 0);
    QVERIFY(!QFile::exists(inMissingDir));

    const QString dirPath = m_dir.filePath(QStringLiteral("adir"));
    QVERIFY(QDir().mkpath(dirPath));
    // A folder is neither written nor read as a profile: the read gives the default.
    QCOMPARE(WritePrivateProfileStringA("S", "K", "v", QFile::encodeName(dirPath).constData()), 0);
    QCOMPARE(readString(QFile::encodeName(dirPath), "S", "K", "d"), QByteArray("d"));

    // A null section, and a null file name, are both refused with 0.
    QCOMPARE(WritePrivateProfileStringA(nullptr, "K", "v", QFile::encodeName(freshPath()).constData()), 0);
    QCOMPARE(WritePrivateProfileStringA("S", "K", "v", nullptr), 0);

    // A failed write leaves the old file as it was.
    const QString path = freshPath();
    QVERIFY(putFile(path, "[S]\nK=1\n"));
    {
        // A locked folder (for root, whom the mode does not stop, the save
        // is refused its temporary file all the same).
        zelk::testsupport::LockedFolder locked(m_dir.path());
        QVERIFY(locked.isValid());
        QCOMPARE(WritePrivateProfileStringA("S", "K", "2", QFile::encodeName(path).constData()), 0);
    }
    // The failed save left the old bytes, and the read below sees them, not the refused value.
    QCOMPARE(fileBytes(path), QByteArray("[S]\nK=1\n"));
    QCOMPARE(readString(QFile::encodeName(path), "S", "K"), QByteArray("1"));

    // A full disk: the new text does not fit, the old file stays whole and
    // the write reports failure (it used to empty the file and report
    // success, the failing flush going unnoticed).
    const QString full = freshPath();
    const QByteArray fullName = QFile::encodeName(full);
    QVERIFY(putFile(full, "[S]\nK=1\n"));
    const QByteArray longer(400, 'v');
    {
        // While the size limit object lives, the direct write fails. In a batch the write only
        // changes memory and succeeds, and the commit fails instead.
        zelk::testsupport::FileSizeLimit disk(16);
        QVERIFY(disk.isValid());
        QCOMPARE(WritePrivateProfileStringA("S", "K", longer.constData(), fullName.constData()), 0);
        zelk::ProfileWriteBatch batch(full);
        QCOMPARE(WritePrivateProfileStringA("S", "K", longer.constData(), fullName.constData()), 1);
        QVERIFY(!batch.commit());
    }
    QCOMPARE(fileBytes(full), QByteArray("[S]\nK=1\n"));
    // The only name starting with the file's name is the file itself, hidden ones included: no
    // temporary file is left behind.
    QCOMPARE(QDir(m_dir.path()).entryList({QFileInfo(full).fileName() + "*"}, QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(full).fileName()});

    // A file of the tree replaced by a link out of it: the write fails and
    // the file it names stays as it was (it was written through the link).
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("elsewhere.cfg"));
    QVERIFY(putFile(target, "[S]\nK=1\n"));
    const QString link = freshPath();
    QVERIFY(QFile::link(target, link));
    // The link is not written through, and it stays a link rather than being replaced by a file.
    QCOMPARE(WritePrivateProfileStringA("S", "K", "2", QFile::encodeName(link).constData()), 0);
    QCOMPARE(fileBytes(target), QByteArray("[S]\nK=1\n"));
    QVERIFY(QFileInfo(link).isSymLink());
}

void ProfileTest::readOnlyFileIsNotWritten_data()
{
    QTest::addColumn<QString>("writer");
    QTest::newRow("set") << QStringLiteral("set");
    QTest::newRow("delete key") << QStringLiteral("delete");
    QTest::newRow("batch") << QStringLiteral("batch");
    QTest::newRow("edit") << QStringLiteral("edit");
}

// A file without any write bit (a copy delivered read-only) is refused
// whoever asks, root included; the old bytes stay and reads see them.
void ProfileTest::readOnlyFileIsNotWritten()
{
    QFETCH(QString, writer);
    const QString path = freshPath();
    const QByteArray name = QFile::encodeName(path);
    const QByteArray before = "[P]\nRule=INPUT\n";
    QVERIFY(putFile(path, before));
    QCOMPARE(readString(name, "P", "Rule"), QByteArray("INPUT"));
    // Every write bit is cleared, so the four kinds of writer below meet the same refusal.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                            | QFileDevice::ReadOther));
    if (writer == QLatin1String("set")) {
        // A QByteArray converts to const char * here, as it does throughout these calls.
        QCOMPARE(WritePrivateProfileStringA("P", "Rule", "OR", name), 0);
    } else if (writer == QLatin1String("delete")) {
        QCOMPARE(WritePrivateProfileStringA("P", "Rule", nullptr, name), 0);
    } else if (writer == QLatin1String("batch")) {
        zelk::ProfileWriteBatch batch(path);
        // Inside the batch the write succeeds because it only changes the parsed copy; the refusal
        // comes at commit.
        QCOMPARE(WritePrivateProfileStringA("P", "Rule", "OR", name), 1);
        QVERIFY(!batch.commit());
    } else {
        zelk::ProfileEdit edit(path);
        // setValue only changes memory and succeeds; the refusal shows when finish() writes.
        QVERIFY(edit.setValue("P", "Rule", "OR"));
        QVERIFY(!edit.finish());
    }
    QCOMPARE(fileBytes(path), before);
    // After the failed commit or finish the pending change was dropped, so reads see the file on
    // disk again.
    QCOMPARE(readString(name, "P", "Rule"), QByteArray("INPUT"));
    // With its write bit back the file takes writes again.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(WritePrivateProfileStringA("P", "Rule", "OR", name), 1);
    QCOMPARE(readString(name, "P", "Rule"), QByteArray("OR"));
}

void ProfileTest::refusedWrites_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    // A line feed in the value would otherwise start a new "[X]" section in the file.
    QTest::newRow("line feed in value") << QByteArray("S") << QByteArray("K") << QByteArray("a\n[X]");
    QTest::newRow("carriage return in value") << QByteArray("S") << QByteArray("K") << QByteArray("a\rb");
    QTest::newRow("line break in section") << QByteArray("S\nK=1") << QByteArray("K") << QByteArray("v");
    QTest::newRow("line break in key") << QByteArray("S") << QByteArray("K\n") << QByteArray("v");
    // Each of these keys could not be read back as the same key: it would split at '=', trim to
    // nothing, or be taken for a comment or a header.
    QTest::newRow("= in key") << QByteArray("S") << QByteArray("a=b") << QByteArray("v");
    QTest::newRow("empty key") << QByteArray("S") << QByteArray("  ") << QByteArray("v");
    QTest::newRow("comment key") << QByteArray("S") << QByteArray(";k") << QByteArray("v");
    QTest::newRow("header key") << QByteArray("S") << QByteArray("[k]") << QByteArray("v");
}

void ProfileTest::refusedWrites()
{
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    const QString path = freshPath();
    QVERIFY(putFile(path, "[S]\nK=1\n"));
    QCOMPARE(WritePrivateProfileStringA(section, key, value, QFile::encodeName(path).constData()), 0);
    QCOMPARE(fileBytes(path), QByteArray("[S]\nK=1\n"));
    // An edit of the file refuses the same.
    {
        // finish() succeeds because the refused setValue left nothing to write.
        zelk::ProfileEdit edit(path);
        QVERIFY(!edit.setValue(section.toStdString(), key.toStdString(), value.toStdString()));
        QVERIFY(edit.finish());
    }
    QCOMPARE(fileBytes(path), QByteArray("[S]\nK=1\n"));
    // Among the keys of one setValues call the refused one alone is not
    // written.
    const std::string k = key.toStdString(), v = value.toStdString();
    // The views point into k and v, which outlive both edits below.
    zelk::ProfileEdit::KeyValue keys[] = {{"Good", "1"}, {k, v}, {"Last", "2"}};
    {
        zelk::ProfileEdit edit(path);
        // false because one key was refused, even though the others may be written.
        QVERIFY(!edit.setValues(section.toStdString(), keys, 3));
        QVERIFY(edit.finish());
    }
    // A section name with a line break refuses every key. Otherwise only the bad key is skipped,
    // and Good and Last are appended after K=1 with LF.
    const bool sectionTaken = !section.contains('\n');
    QCOMPARE(keys[0].written, sectionTaken);
    QVERIFY(!keys[1].written);
    QCOMPARE(keys[2].written, sectionTaken);
    QCOMPARE(fileBytes(path), sectionTaken ? QByteArray("[S]\nK=1\nGood=1\nLast=2\n")
                                           : QByteArray("[S]\nK=1\n"));
}

// The same edits through one ProfileEdit give the same file, and its reads
// agree with GetPrivateProfileStringA's, before and after.
void ProfileTest::editWrites()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArrayList, calls);
    QFETCH(QByteArray, after);
    // Deletions take null texts, which setValue has no form for.
    if (calls.contains(kNull))
        QSKIP("deletions are the C functions' only");
    const QString path = freshPath();
    if (before != kNull)
        QVERIFY(putFile(path, before));
    const QByteArray name = QFile::encodeName(path);
    // All values are read before any write; the rows without deletions never write a key twice, so
    // each read is what the edit sees just before its own write.
    QByteArrayList read;
    for (int i = 0; i + 2 < calls.size(); i += 3)
        read << readString(name, calls[i], calls[i + 1]);
    {
        zelk::ProfileEdit edit(path);
        for (int i = 0; i + 2 < calls.size(); i += 3) {
            QCOMPARE(bytesOf(edit.value(calls[i].toStdString(), calls[i + 1].toStdString())),
                     read.at(i / 3));
            QVERIFY(edit.setValue(calls[i].toStdString(), calls[i + 1].toStdString(),
                                  calls[i + 2].toStdString()));
        }
        QVERIFY(edit.finish());
        // After finish() the edit is over, and any further change is refused.
        QVERIFY(!edit.setValue("S", "K", "late"));
    }
    QCOMPARE(fileBytes(path), after);
    for (int i = 0; i + 2 < calls.size(); i += 3)
        QCOMPARE(readString(name, calls[i], calls[i + 1], "<default>"),
                 QByteArray(calls[i + 2]).trimmed().replace("\"", ""));

    // Again with the calls of one section in a row made as one setValues.
    if (before != kNull)
        QVERIFY(putFile(path, before));
    else
        QVERIFY(QFile::remove(path));
    zelk::clearProfileCache();
    {
        zelk::ProfileEdit edit(path);
        // Sections, keys and values are all stored before any view is taken, so no reallocation
        // moves the strings under the KeyValue views.
        std::vector<std::string> texts;
        for (int i = 0; i + 2 < calls.size(); i += 3)
            texts.insert(texts.end(), {calls[i].toStdString(), calls[i + 1].toStdString(),
                                       calls[i + 2].toStdString()});
        for (size_t i = 0; i < texts.size();) {
            std::vector<zelk::ProfileEdit::KeyValue> run;
            size_t j = i;
            // j steps by three, so texts[j] is always a section. "new file gets crlf" makes one
            // run of two System keys, written by one setValues.
            for (; j < texts.size() && texts[j] == texts[i]; j += 3)
                run.push_back({texts[j + 1], texts[j + 2]});
            QVERIFY(edit.setValues(texts[i], run.data(), run.size()));
            i = j;
        }
        QVERIFY(edit.finish());
    }
    QCOMPARE(fileBytes(path), after);
}

void ProfileTest::editInBatchAndFailures()
{
    // Within a batch the edit's changes wait for the batch's commit, and the
    // C functions see them once the edit is over.
    const QString path = freshPath();
    QVERIFY(putFile(path, "[S]\nK=1\n"));
    const QByteArray name = QFile::encodeName(path);
    {
        zelk::ProfileWriteBatch batch(path);
        {
            zelk::ProfileEdit edit(path);
            QVERIFY(edit.setValue("S", "K", "2"));
            QVERIFY(edit.setValue("T", "L", "3"));
            // The edit's reads trim the names and fold ASCII case, as the C read does.
            QCOMPARE(bytesOf(edit.value("t", " L ")), QByteArray("3"));
        }
        // The edit has ended, but the batch holds its changes: the disk is unchanged while the C
        // read below sees them.
        QCOMPARE(fileBytes(path), QByteArray("[S]\nK=1\n"));
        QCOMPARE(readString(name, "S", "K"), QByteArray("2"));
        QVERIFY(batch.commit());
    }
    // [T] is appended with LF, the file's line end, when the batch commits.
    QCOMPARE(fileBytes(path), QByteArray("[S]\nK=2\n[T]\nL=3\n"));

    // A text is read up to its first NUL, as the C functions read it.
    {
        zelk::ProfileEdit edit(path);
        // Both texts end at their first NUL, so the section is "S", the value is "4", and the line
        // feed after the NUL is never seen.
        QVERIFY(edit.setValue(std::string_view("S\0X", 3), "K", std::string_view("4\0\n", 3)));
    }
    // The edit ended without finish(); its destructor wrote the change, and the C read sees it.
    QCOMPARE(readString(name, "S", "K"), QByteArray("4"));

    // No file name, a folder, a file in a missing folder: nothing is written.
    {
        // Without a file name, no write can succeed.
        zelk::ProfileEdit edit{QString()};
        QVERIFY(!edit.setValue("S", "K", "v"));
    }
    const QString dirPath = m_dir.filePath(QStringLiteral("editdir"));
    QVERIFY(QDir().mkpath(dirPath));
    {
        zelk::ProfileEdit edit(dirPath);
        // A folder reads as empty and refuses writes.
        QCOMPARE(bytesOf(edit.value("S", "K")), QByteArray());
        QVERIFY(!edit.setValue("S", "K", "v"));
    }
    const QString inMissingDir = m_dir.filePath(QStringLiteral("no/such/dir/y.cfg"));
    {
        zelk::ProfileEdit edit(inMissingDir);
        // A missing file is taken as empty, so the change succeeds in memory; only finish() finds
        // the folder missing.
        QVERIFY(edit.setValue("S", "K", "v"));
        QVERIFY(!edit.finish());
    }
    QVERIFY(!QFile::exists(inMissingDir));
}

void ProfileTest::batchDefersWrites()
{
    const QString path = freshPath();
    const QByteArray name = QFile::encodeName(path);
    const QByteArray before = "[Keep]\r\nLatch=1\r\n";
    QVERIFY(putFile(path, before));
    // Counters start from zero, so fileWrites counts only this batch's commit.
    zelk::resetProfileStats();
    {
        zelk::ProfileWriteBatch batch(path);
        for (int i = 0; i < 200; ++i) {
            // 200 rounds over 50 sections: each section gets Rule and Inputs written four times.
            const QByteArray section = "P" + QByteArray::number(i % 50);
            QCOMPARE(WritePrivateProfileStringA(section, "Rule", "OR", name), 1);
            QCOMPARE(WritePrivateProfileStringA(section, "Inputs", QByteArray::number(i), name), 1);
        }
        // P3 is deleted after its writes, inside the batch.
        QCOMPARE(WritePrivateProfileStringA("P3", nullptr, nullptr, name), 1);
        QCOMPARE(WritePrivateProfileStringA("Keep", "Group", "G", name), 1);
        // Nothing on disk yet; reads see the pending state.
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(zelk::profileStats().fileWrites, 0u);
        // P7 is written at i = 7, 57, 107 and 157, and the last value stays.
        QCOMPARE(readString(name, "P7", "Inputs"), QByteArray("157"));
        QCOMPARE(readString(name, "P3", "Rule", "gone"), QByteArray("gone"));
        QCOMPARE(readString(name, "Keep", "Group"), QByteArray("G"));
    }
    // The batch's destructor wrote the file exactly once.
    QCOMPARE(zelk::profileStats().fileWrites, 1u);
    const QByteArray batched = fileBytes(path);

    // The same calls one by one give the same file.
    const QString path2 = freshPath();
    const QByteArray name2 = QFile::encodeName(path2);
    QVERIFY(putFile(path2, before));
    for (int i = 0; i < 200; ++i) {
        const QByteArray section = "P" + QByteArray::number(i % 50);
        // The same sequence without a batch, one file write per call; the return values are not
        // checked here.
        WritePrivateProfileStringA(section, "Rule", "OR", name2);
        WritePrivateProfileStringA(section, "Inputs", QByteArray::number(i), name2);
    }
    WritePrivateProfileStringA("P3", nullptr, nullptr, name2);
    WritePrivateProfileStringA("Keep", "Group", "G", name2);
    QCOMPARE(batched, fileBytes(path2));
    // P0's Inputs are written at i = 0, 50, 100 and 150, so they end as 150. A prefix ending in
    // Inputs=200 can never match, and the real text is checked next.
    QVERIFY(batched.startsWith("[Keep]\r\nLatch=1\r\nGroup=G\r\n[P0]\r\nRule=OR\r\nInputs=200"
                               "\r\n") == false); // Inputs of P0 is 150, the last write
    QVERIFY(batched.contains("[P0]\r\nRule=OR\r\nInputs=150\r\n"));
    // The deleted section leaves no header behind.
    QVERIFY(!batched.contains("[P3]"));
}

void ProfileTest::batchNestsAndCommitsOnce()
{
    const QString path = freshPath();
    const QByteArray name = QFile::encodeName(path);
    zelk::resetProfileStats();
    zelk::ProfileWriteBatch outer(path);
    {
        // The const char * constructor names the same file as outer, so the two batches nest.
        zelk::ProfileWriteBatch inner(name.constData());
        QCOMPARE(WritePrivateProfileStringA("S", "K", "1", name), 1);
        // The inner commit succeeds without writing, because the outer batch will write.
        QVERIFY(inner.commit()); // the outer batch writes
        QVERIFY(!QFile::exists(path));
    }
    // With the inner batch gone, the outer one still holds this write in memory.
    QCOMPARE(WritePrivateProfileStringA("S", "L", "2", name), 1);
    QVERIFY(!QFile::exists(path));
    QVERIFY(outer.commit());
    QCOMPARE(zelk::profileStats().fileWrites, 1u);
    // Both keys came from one write of a new file, so the line ends are CR LF.
    QCOMPARE(fileBytes(path), QByteArray("[S]\r\nK=1\r\nL=2\r\n"));
    // Nothing is pending any more, so the second commit succeeds without writing.
    QVERIFY(outer.commit()); // already done
    // After the commit writes go straight to the file.
    QCOMPARE(WritePrivateProfileStringA("S", "K", "3", name), 1);
    QCOMPARE(fileBytes(path), QByteArray("[S]\r\nK=3\r\nL=2\r\n"));
    // With the batch over, each write goes to disk by itself.
    QCOMPARE(zelk::profileStats().fileWrites, 2u);
}

void ProfileTest::batchWithoutChangesWritesNothing()
{
    const QString path = freshPath();
    const QByteArray name = QFile::encodeName(path);
    QVERIFY(putFile(path, "[S]\nK=1\n"));
    zelk::resetProfileStats();
    {
        zelk::ProfileWriteBatch batch(path);
        // Writing an unchanged value and deleting a missing section leave nothing pending, so the
        // batch writes nothing when it ends.
        QCOMPARE(WritePrivateProfileStringA("S", "K", "1", name), 1);
        QCOMPARE(WritePrivateProfileStringA("X", nullptr, nullptr, name), 1);
        QCOMPARE(readString(name, "S", "K"), QByteArray("1"));
    }
    QCOMPARE(zelk::profileStats().fileWrites, 0u);
    // A batch on a missing file with nothing written creates nothing.
    const QString missing = freshPath();
    { zelk::ProfileWriteBatch batch(missing); }
    QVERIFY(!QFile::exists(missing));
}

void ProfileTest::batchCommitFailure()
{
    // A folder of its own, so removing it below does not touch the other tests' files.
    QTemporaryDir sub;
    QVERIFY(sub.isValid());
    const QString path = sub.filePath(QStringLiteral("p.cfg"));
    const QByteArray name = QFile::encodeName(path);
    QVERIFY(putFile(path, "[S]\nK=1\n"));
    zelk::ProfileWriteBatch batch(path);
    QCOMPARE(WritePrivateProfileStringA("S", "K", "2", name), 1);
    QCOMPARE(readString(name, "S", "K"), QByteArray("2"));
    // The file goes along with its folder, so the commit has nowhere to write.
    QVERIFY(sub.remove()); // the folder goes away before the commit
    QVERIFY(!batch.commit());
    // The failed commit dropped the pending value; the read sees the disk, where the file is gone,
    // and gives the default.
    QCOMPARE(readString(name, "S", "K", "gone"), QByteArray("gone"));
}

void ProfileTest::batchOnlyCoversItsFile()
{
    const QString a = freshPath(), b = freshPath();
    const QByteArray an = QFile::encodeName(a), bn = QFile::encodeName(b);
    zelk::ProfileWriteBatch batch(a);
    // A batch defers only its own file; b is written at once.
    QCOMPARE(WritePrivateProfileStringA("S", "K", "1", bn), 1);
    QCOMPARE(fileBytes(b), QByteArray("[S]\r\nK=1\r\n"));
    QCOMPARE(WritePrivateProfileStringA("S", "K", "1", an), 1);
    QVERIFY(!QFile::exists(a));
    // A relative spelling of the same path belongs to the same batch.
    const QString cwd = QDir::currentPath();
    // The relative name is resolved against the current folder to the same file as a. The current
    // folder is restored before the checks.
    QVERIFY(QDir::setCurrent(m_dir.path()));
    QCOMPARE(WritePrivateProfileStringA("S", "L", "2", QFile::encodeName(QFileInfo(a).fileName()).constData()), 1);
    QVERIFY(QDir::setCurrent(cwd));
    QVERIFY(!QFile::exists(a));
    QVERIFY(batch.commit());
    QCOMPARE(fileBytes(a), QByteArray("[S]\r\nK=1\r\nL=2\r\n"));
}

void ProfileTest::cacheReadsOnce()
{
    const QString path = freshPath();
    const QByteArray name = QFile::encodeName(path);
    QVERIFY(putFile(path, "[System]\nName=a\nConfigTool=t\nModule=inwatch\n"));
    // Without the wait, the file's recent time stamps would make each read read it again to
    // compare, and fileReads would exceed one.
    QThread::msleep(60); // let the stamps settle
    zelk::resetProfileStats();
    for (int i = 0; i < 50; ++i) {
        QCOMPARE(readString(name, "System", "Name"), QByteArray("a"));
        QCOMPARE(readString(name, "System", "ConfigTool"), QByteArray("t"));
    }
    // A hundred reads cost one read of the file and one parse.
    QCOMPARE(zelk::profileStats().fileReads, 1u);
    QCOMPARE(zelk::profileStats().parses, 1u);
}

void ProfileTest::cacheSeesChangesOnDisk()
{
    const QString path = freshPath();
    const QByteArray name = QFile::encodeName(path);
    QVERIFY(putFile(path, "[S]\nK=old\n"));
    QThread::msleep(60);
    QCOMPARE(readString(name, "S", "K"), QByteArray("old"));
    // The size differs, so the change is seen without any wait.
    QVERIFY(putFile(path, "[S]\nK=longer\n"));
    QCOMPARE(readString(name, "S", "K"), QByteArray("longer"));
    // A write through the functions starts from the file as it is now.
    QVERIFY(putFile(path, "[S]\nK=x\nM=1\n"));
    // The write starts from the current bytes, keeping M=1, and appends N with LF.
    QCOMPARE(WritePrivateProfileStringA("S", "N", "2", name), 1);
    QCOMPARE(fileBytes(path), QByteArray("[S]\nK=x\nM=1\nN=2\n"));
}

// A rewrite of the same size, in place, right after the read, with the
// modification time put back: only the content can tell.
void ProfileTest::cacheSeesSameSizeRewriteInSameTick()
{
    const QString path = freshPath();
    const QByteArray name = QFile::encodeName(path);
    QVERIFY(putFile(path, "[S]\nK=aaaa\n"));
    QCOMPARE(readString(name, "S", "K"), QByteArray("aaaa"));
    // Same size and modification time, right after the read: because the stamps are too recent to
    // trust, the content comparison shows the change.
    rewriteInPlace(path, "[S]\nK=bbbb\n", true);
    QCOMPARE(readString(name, "S", "K"), QByteArray("bbbb"));
    // And once the stamps have settled, a same-size rewrite with the old
    // modification time still changes the status-change time.
    QThread::msleep(60);
    QCOMPARE(readString(name, "S", "K"), QByteArray("bbbb"));
    QCOMPARE(readString(name, "S", "K"), QByteArray("bbbb"));
    // Once the stamps have settled, the status-change time moved by the rewrite is what reveals
    // it.
    rewriteInPlace(path, "[S]\nK=cccc\n", true);
    QCOMPARE(readString(name, "S", "K"), QByteArray("cccc"));
    // A write through the functions keeps the change made on disk.
    rewriteInPlace(path, "[S]\nK=dddd\n", true);
    QCOMPARE(WritePrivateProfileStringA("S", "L", "1", name), 1);
    QCOMPARE(fileBytes(path), QByteArray("[S]\nK=dddd\nL=1\n"));
    // Right after our own write, a same-size rewrite by someone else.
    rewriteInPlace(path, "[S]\nK=eeee\nL=1\n", true);
    QCOMPARE(readString(name, "S", "K"), QByteArray("eeee"));
    // Our own write read back needs no parse.
    QCOMPARE(WritePrivateProfileStringA("S", "L", "2", name), 1);
    zelk::resetProfileStats();
    // The read right after the write needs no parse: the copy that was written is reused.
    QCOMPARE(readString(name, "S", "L"), QByteArray("2"));
    QCOMPARE(zelk::profileStats().parses, 0u);
}

void ProfileTest::cacheSeesReplacedFile()
{
    const QString path = freshPath();
    const QByteArray name = QFile::encodeName(path);
    QVERIFY(putFile(path, "[S]\nK=1111\n"));
    QThread::msleep(60);
    QCOMPARE(readString(name, "S", "K"), QByteArray("1111"));
    struct stat st {};
    QVERIFY(::stat(name.constData(), &st) == 0);
    const QString other = freshPath();
    // Same size as the first file, and the next step gives it the first file's times.
    QVERIFY(putFile(other, "[S]\nK=2222\n"));
    timespec times[2] = {st.st_atim, st.st_mtim};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(other).constData(), times, 0) == 0);
    // The rename puts a different file at the path, with the old size and modification time.
    QVERIFY(::rename(QFile::encodeName(other).constData(), name.constData()) == 0);
    QCOMPARE(readString(name, "S", "K"), QByteArray("2222"));
}

void ProfileTest::cacheForgetsDeletedFile()
{
    const QString path = freshPath();
    const QByteArray name = QFile::encodeName(path);
    QVERIFY(putFile(path, "[S]\nK=1\n"));
    QCOMPARE(readString(name, "S", "K", "d"), QByteArray("1"));
    QVERIFY(QFile::remove(path));
    // After removal the kept copy is not used; the read gives the default.
    QCOMPARE(readString(name, "S", "K", "d"), QByteArray("d"));
    QCOMPARE(WritePrivateProfileStringA("S", "L", "2", name), 1);
    // The new file takes CR LF rather than the deleted file's LF.
    QCOMPARE(fileBytes(path), QByteArray("[S]\r\nL=2\r\n"));
}

// Every cached file held by an open batch: a further file is still read
// and written (the copy just taken is never the one let go).
void ProfileTest::batchesOnEveryCachedFile()
{
    zelk::clearProfileCache();
    std::vector<std::unique_ptr<zelk::ProfileWriteBatch>> batches;
    // Sixteen batches, each holding a pending change for a file of its own.
    for (int i = 0; i < 16; ++i) {
        const QString held = freshPath();
        batches.push_back(std::make_unique<zelk::ProfileWriteBatch>(held));
        QCOMPARE(WritePrivateProfileStringA("S", "K", "v", QFile::encodeName(held).constData()), 1);
    }
    const QString other = freshPath();
    const QByteArray name = QFile::encodeName(other);
    QVERIFY(putFile(other, "[S]\nK=here\n"));
    QCOMPARE(readString(name, "S", "K", "default"), QByteArray("here"));
    QCOMPARE(WritePrivateProfileStringA("S", "K2", "x", name), 1);
    // The other file is read and written as usual, with its LF kept.
    QCOMPARE(fileBytes(other), QByteArray("[S]\nK=here\nK2=x\n"));
    const QString fresh = freshPath();
    QCOMPARE(WritePrivateProfileStringA("S", "K", "new", QFile::encodeName(fresh).constData()), 1);
    QCOMPARE(fileBytes(fresh), QByteArray("[S]\r\nK=new\r\n"));
    // Each batch still writes its own file.
    for (auto &b : batches)
        QVERIFY(b->commit());
}

void ProfileTest::systemKey_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("name") << QByteArray("[System]\r\nName=Pump house log\r\n") << "Name" << "Pump house log";
    QTest::newRow("empty name counts as missing") << QByteArray("[System]\nName=\n") << "Name" << "<default>";
    // A value of blanks trims to empty and counts as missing too.
    QTest::newRow("blank name counts as missing") << QByteArray("[System]\nName=   \n") << "Name" << "<default>";
    QTest::newRow("missing key") << QByteArray("[System]\nName=x\n") << "ConfigTool" << "<default>";
    // A null array means no file is written for the row, unlike the empty "" array the other tests
    // use for an empty file.
    QTest::newRow("missing file") << QByteArray() << "Name" << "<default>";
    QTest::newRow("255 bytes at most") << QByteArray("[System]\nName=" + QByteArray(300, 'x') + "\n") << "Name"
                                       << QString(255, QLatin1Char('x'));
    // Section and key match without regard to case; the 8-bit byte, taken as Latin-1, is compared
    // with the same text given in UTF-8.
    QTest::newRow("latin-1") << QByteArray("[system]\nname=Stra\xdf" "e\n") << "Name"
                             << QString::fromUtf8("Stra\xc3\x9f" "e");
    QTest::newRow("byte-order mark before the header")
        << QByteArray("\xef\xbb\xbf[System]\r\nName=Pump house\r\n") << "Name" << "Pump house";
}

void ProfileTest::systemKey()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const QString path = freshPath();
    if (!file.isNull())
        QVERIFY(putFile(path, file));
    QCOMPARE(zelk::readSystemKey(path, key, QStringLiteral("<default>")), expected);
    // Several keys at once give what each gives alone (missing: empty).
    const QString alone = expected == QLatin1String("<default>") ? QString() : expected;
    // The same key asked twice is answered both times.
    QCOMPARE(zelk::readSystemKeys(path, {key, QStringLiteral("Module"), key}),
             (QStringList{alone, zelk::readSystemKey(path, QStringLiteral("Module")), alone}));
    // Read apart from the kept copies: the same values, the bytes read and
    // the version they are of.
    QByteArray bytes;
    zelk::FileSignature signature;
    QCOMPARE(zelk::readSystemKeysOf(path, {key, QStringLiteral("Module"), key}, &bytes, &signature),
             (QStringList{alone, zelk::readSystemKey(path, QStringLiteral("Module")), alone}));
    QCOMPARE(bytes, file.isNull() ? QByteArray("") : file);
    zelk::FileSignature now;
    // The signature is compared with the file as it is now; for a missing file both stay default.
    QCOMPARE(zelk::FileSignature::ofRegularFile(path, &now), !file.isNull());
    QVERIFY(signature == now);
}

// The keys of what is not a regular file are empty, read apart from the
// kept copies too (a FIFO does not block the reader).
void ProfileTest::systemKeysOfWhatIsNoFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    // A FIFO with no writer, which a plain open for reading would block on.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &path : {dir.path(), fifo}) {
        // Preset with content, so the test shows the call empties the bytes.
        QByteArray bytes("untouched");
        zelk::FileSignature signature;
        QCOMPARE(zelk::readSystemKeysOf(path, {QStringLiteral("Name"), QStringLiteral("Module")}, &bytes,
                                        &signature),
                 (QStringList{QString(), QString()}));
        QVERIFY(bytes.isEmpty());
        QVERIFY(signature == zelk::FileSignature());
    }
}

// A file just written (its time stamps too recent to trust) is read once
// for all its keys; a call per key reads it again to compare each time.
void ProfileTest::systemKeysReadTheFileOnce()
{
    // With the cache cleared and no wait, the file's stamps are too recent, the case where a call
    // per key would read it again.
    zelk::clearProfileCache();
    const QString path = freshPath();
    QVERIFY(putFile(path, "[System]\nModule=acq\nName=Pump\nConfigTool=inwatch\n"));
    zelk::resetProfileStats();
    QCOMPARE(zelk::readSystemKeys(path, {QStringLiteral("Name"), QStringLiteral("ConfigTool"), QStringLiteral("Module")}),
             (QStringList{QStringLiteral("Pump"), QStringLiteral("inwatch"), QStringLiteral("acq")}));
    // Three keys, one read of the file and one parse.
    QCOMPARE(zelk::profileStats().fileReads, uint64_t(1));
    QCOMPARE(zelk::profileStats().parses, uint64_t(1));
}

void ProfileTest::headerLines_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("blanks before the bracket") << QByteArray("\v\f \t[A]\nK=1\n[B]\n");
    // The leading CR counts as a blank, so both "[A]" and " [B]" are headers.
    QTest::newRow("cr before the bracket") << QByteArray("\r[A]\r\nK=1\r\n\r [B]\r\n");
    QTest::newRow("bracket in a key line") << QByteArray("[A]\nK=[x]\n x[y]\n[B]\n");
    QTest::newRow("cr inside a line") << QByteArray("[A]\na\r[x]\n[B]\n");
    QTest::newRow("bracket in a comment") << QByteArray(";[x]\n[A]\n; [y]\n");
    // "[A" names "A", "[B]]x]" names "B]]x", and "[ C \r" names "C".
    QTest::newRow("no closing bracket") << QByteArray("[A\n[B]]x]\n[ C \r\n");
    QTest::newRow("brackets after the name") << QByteArray("[A][B]\n[C] [D] x\n");
    QTest::newRow("no final line end") << QByteArray("[A]\nK=1\n[B]");
    QTest::newRow("lone bracket at the end") << QByteArray("[A]\n[");
    QTest::newRow("empty names") << QByteArray("[]\n[ ]\n[A]\n");
    // "\t[A]\r\r" loses one CR as the line end, and the other is trimmed.
    QTest::newRow("two crs before the line end") << QByteArray("x\n\t[A]\r\r\n[B]\r\r");
    QTest::newRow("bracket first in the file") << QByteArray("[A]");
    QTest::newRow("keys only") << QByteArray("K=1\nL=[2]\n");
    QTest::newRow("byte-order mark before the first header") << QByteArray("\xef\xbb\xbf[A]\nK=1\n[B]\n");
    QTest::newRow("byte-order mark, blanks, header") << QByteArray("\xef\xbb\xbf \t[A]\r\nK=1\r\n");
    // Away from the file's start, the mark is an ordinary byte before '[', so that line is no
    // header and only B is listed.
    QTest::newRow("byte-order mark not at the start") << QByteArray("\n\xef\xbb\xbf[A]\nK=2\n[B]\n");
}

// The headers a file's parse finds are those a line-by-line reading finds,
// and keys are read from the right section.
void ProfileTest::headerLines()
{
    QFETCH(QByteArray, file);
    const QString path = freshPath();
    QVERIFY(putFile(path, file));
    const QByteArray name = QFile::encodeName(path);
    QByteArray expected;
    for (const QByteArray &n : namesLineByLine(file))
        expected += n + '\0';
    // A null section and key give the section list, which must match the line-by-line names with
    // their NULs.
    QCOMPARE(readString(name, nullptr, nullptr, "", 1024), expected);
    // Only rows whose [A] is followed directly by K=1 can check that key.
    if (file.contains("[A]\nK=1") || file.contains("[A]\r\nK=1"))
        QCOMPARE(readString(name, "A", "K"), QByteArray("1"));
    // A new section goes after everything, the bytes before kept.
    QCOMPARE(WritePrivateProfileStringA("Z", "K", "9", name), 1);
    const QByteArray after = fileBytes(path);
    // Whatever the file held, the earlier bytes are kept as they were and the new section follows
    // them.
    QVERIFY(after.startsWith(file));
    QVERIFY(after.endsWith("[Z]\r\nK=9\r\n") || after.endsWith("[Z]\nK=9\n"));
}

// Files with many sections find them through an index: lookups, deletions
// (the next section of the same name takes a deleted one's place), and
// sections made again, in and out of a batch.
void ProfileTest::appendSections_data()
{
    QTest::addColumn<QByteArray>("before"); // kNull: no file
    QTest::addColumn<QByteArrayList>("keys"); // section, key, value per key, sections in a row
    QTest::addColumn<bool>("appended");
    QTest::addColumn<bool>("pieces");   // a text of its own for each section

    // Two sections: T with three keys (one value empty) and U, whose value keeps its blanks in the
    // file.
    const QByteArrayList two = {"T", "Rule", "OR", "T", "Group", "", "T", "Inputs", "a,b",
                                "U", "K", " v "};
    QTest::newRow("lf") << QByteArray("; top\n[S]\nA=1\n") << two << true << false;
    QTest::newRow("crlf") << QByteArray("[S]\r\nA=1\r\n") << two << true << false;
    QTest::newRow("no final line end") << QByteArray("[S]\nA=1") << two << true << false;
    QTest::newRow("comment last, no line end") << QByteArray("[S]\nA=1\n;end") << two << true
                                               << false;
    QTest::newRow("only lines above any header") << QByteArray(";x\n") << two << true << false;
    QTest::newRow("new file") << kNull << two << true << false;
    QTest::newRow("empty file") << QByteArray("") << two << true << false;
    QTest::newRow("8-bit bytes") << QByteArray("[S]\n") << QByteArrayList{"\xe4", "\xc4", "\xff"}
                                 << true << false;
    // The header "[a]b[c]" names "a]b[c" by its last bracket, and "[[d]" names "[d".
    QTest::newRow("brackets in names and values")
        << QByteArray("[S]\n") << QByteArrayList{"a]b[c", "K", "[x]", "[d", "K", "]"} << true
        << false;
    // "t" is the file's [T] without regard to case, so the append is refused.
    QTest::newRow("section of the file")
        << QByteArray("[S]\nA=1\n[T]\n") << QByteArrayList{"U", "K", "1", "t", "K", "v"} << false
        << false;
    // "t" and "T" are one name, so the text names a section twice.
    QTest::newRow("section named twice")
        << QByteArray("[S]\n") << QByteArrayList{"T", "K", "1", "U", "K", "2", "t", "K", "3"} << false
        << false;
    QTest::newRow("a text per section") << QByteArray("; top\n[S]\nA=1") << two << true << true;
    QTest::newRow("a text per section, crlf") << QByteArray("[S]\r\nA=1\r\n") << two << true
                                              << true;
    QTest::newRow("section named twice in two texts")
        << QByteArray("[S]\n") << QByteArrayList{"T", "K", "1", "U", "K", "2", "t", "K", "3"} << false
        << true;
    QTest::newRow("section of the file in a later text")
        << QByteArray("[S]\nA=1\n[T]\n") << QByteArrayList{"U", "K", "1", "t", "K", "v"} << false
        << true;
}

// Sections appended as text give the bytes their keys written one by one
// give, and read, change and delete afterwards as those sections do.
void ProfileTest::appendSections()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArrayList, keys);
    QFETCH(bool, appended);
    QFETCH(bool, pieces);
    // byKey gets the keys by C calls, byText by an appended text; both must end with the same
    // bytes.
    const QString byKey = freshPath(), byText = freshPath();
    if (before != kNull) {
        QVERIFY(putFile(byKey, before));
        QVERIFY(putFile(byText, before));
    }
    const QByteArray keyName = QFile::encodeName(byKey), textName = QFile::encodeName(byText);
    QByteArrayList sections;
    for (int i = 0; i + 2 < keys.size(); i += 3) {
        // Records each section once, where its run of keys begins.
        if (i == 0 || keys[i] != keys[i - 3])
            sections << keys[i];
    }
    // Later changes: a key of the first section changed, one added to the
    // last, and the first deleted when there are several.
    const QByteArray first = sections.first(), last = sections.last();
    const bool deleteFirst = sections.size() > 1;
    for (int i = 0; i + 2 < keys.size(); i += 3)
        QCOMPARE(WritePrivateProfileStringA(keys[i], keys[i + 1], keys[i + 2], keyName), 1);
    // keys[1] is the first key of the first section.
    QCOMPARE(WritePrivateProfileStringA(first, keys[1], "changed", keyName), 1);
    QCOMPARE(WritePrivateProfileStringA(last, "Added", "1", keyName), 1);
    if (deleteFirst)
        QCOMPARE(WritePrivateProfileStringA(first, nullptr, nullptr, keyName), 1);
    {
        zelk::ProfileWriteBatch batch(byText);
        {
            zelk::ProfileEdit edit(byText);
            // The edit's line end makes the text what setValues would add.
            const std::string eol(edit.lineEnd());
            std::vector<std::string> texts;
            for (int i = 0; i + 2 < keys.size(); i += 3) {
                if (i == 0 || keys[i] != keys[i - 3]) {
                    if (texts.empty() || pieces)
                        texts.emplace_back();
                    texts.back() += "[" + keys[i].toStdString() + "]" + eol;
                }
                // Values are written untrimmed, " v " included, as setValue writes them.
                texts.back() += (keys[i + 1] + "=" + keys[i + 2]).toStdString() + eol;
            }
            std::string &text = texts.front();
            const std::string given = text;
            if (pieces) {
                std::vector<zelk::ProfileSections> read;
                for (std::string &t : texts)
                    read.emplace_back(std::move(t));
                QCOMPARE(edit.appendSections(read), appended);
                // The moved-from string is cleared, so the check below is meaningful in both
                // branches.
                text.clear();
            } else {
                QCOMPARE(edit.appendSections(text), appended);
            }
            if (!appended) {
                // A refused text is left untouched; a moved one has no content to compare.
                if (!pieces)
                    QCOMPARE(text, given);
                QVERIFY(edit.finish());
                QVERIFY(batch.commit());
                // Nothing was appended, so finish and commit succeed and the file is as before.
                QCOMPARE(fileBytes(byText), before);
                return;
            }
            // The appended text was taken and left empty.
            QVERIFY(text.empty());
            // The first key reads back trimmed, as any key written by setValue would.
            QCOMPARE(bytesOf(edit.value(keys[0].toStdString(), keys[1].toStdString())),
                     keys[2].trimmed());
            QVERIFY(edit.setValue(first.toStdString(), keys[1].toStdString(), "changed"));
            QVERIFY(edit.setValue(last.toStdString(), "Added", "1"));
            QVERIFY(edit.finish());
        }
        // The deletion waits until the edit has ended, since the edit holds the profile functions'
        // lock and a C call during it would wait for ever.
        if (deleteFirst)
            QCOMPARE(WritePrivateProfileStringA(first, nullptr, nullptr, textName), 1);
        QVERIFY(batch.commit());
    }
    QCOMPARE(fileBytes(byText), fileBytes(byKey));
    QCOMPARE(readString(textName, last, "Added"), QByteArray("1"));
    // After the cache is cleared, a fresh parse of the bytes gives the same answer.
    zelk::clearProfileCache();
    QCOMPARE(readString(textName, last, "Added"), QByteArray("1"));

    // Text that is not whole sections is refused.
    {
        zelk::ProfileEdit edit(byText);
        // The texts are refused for beginning with a key line, for having no final line end, and
        // for being empty.
        for (const char *refused : {"K=v\n[X]\n", "[X]\nK=v", ""}) {
            std::string text = refused;
            QVERIFY(!edit.appendSections(text));
            QCOMPARE(text, std::string(refused));
            // Among good ones, one such text stops them all.
            std::vector<zelk::ProfileSections> read;
            read.emplace_back("[Good]\nK=v\n");
            read.emplace_back(std::string(refused));
            // The good text is refused along with the bad one, and 1442 confirms [Good] was never
            // added.
            QVERIFY(!edit.appendSections(read));
        }
        QVERIFY(edit.value("Good", "K").empty());
    }
}

// No file when the edit begins, one (with LF line ends) made by another
// program after its line end was asked: the text formed in that line end
// is what writing the keys gives.
void ProfileTest::appendSectionsToFileMadeMeanwhile()
{
    const QString late = freshPath();
    {
        zelk::ProfileEdit edit(late);
        // Asked while no file exists, so the line end is CR LF.
        const std::string eol(edit.lineEnd());
        QVERIFY(putFile(late, "[Other]\nK=v\n"));
        std::string text = "[Late]" + eol + "K=v" + eol;
        QVERIFY(edit.appendSections(text));
        QVERIFY(edit.setValue("Late2", "K", "v"));
        QVERIFY(edit.finish());
    }
    const QByteArray lateBytes = fileBytes(late);
    // Every line end in the result is CR LF, so no LF-ended line of the file made meanwhile is
    // left beside the appended sections.
    QCOMPARE(lateBytes.count("\r\n"), lateBytes.count('\n'));
}

// A file large enough for an index of its names, looked up before and
// after: the index knows the file's names and takes the new ones.
void ProfileTest::appendSectionsToIndexedFile()
{
    const QString byText = freshPath();
    QByteArray many;
    for (int i = 0; i < 40; ++i)
        many += "[S" + QByteArray::number(i) + "]\nK=" + QByteArray::number(i) + "\n";
    QVERIFY(putFile(byText, many));
    zelk::ProfileEdit edit(byText);
    // The first lookup goes through the 40-section file's index.
    QCOMPARE(bytesOf(edit.value("s7", "K")), QByteArray("7"));
    // " s39 " trims and folds to S39, a section of the file, so the whole text is refused and
    // [New] is not added either.
    std::string clash = "[New]\nK=1\n[ s39 ]\nK=2\n";
    QVERIFY(!edit.appendSections(clash));
    std::string fresh = "[New]\nK=1\n[S40]\nK=2\n";
    QVERIFY(edit.appendSections(fresh));
    QCOMPARE(bytesOf(edit.value("s40", "K")), QByteArray("2"));
    QCOMPARE(bytesOf(edit.value("S39", "K")), QByteArray("39"));
    // The [New] just appended is known to the index, so "NEW" is refused.
    std::string again = "[NEW]\nK=3\n";
    QVERIFY(!edit.appendSections(again));
}

void ProfileTest::manySections()
{
    const QString path = freshPath();
    const QByteArray name = QFile::encodeName(path);
    auto section = [](const char *prefix, int i) { return prefix + QByteArray::number(i); };
    QByteArray file;
    for (int i = 0; i < 300; ++i)
        file += "[" + section("P_", i) + "]\nK=" + QByteArray::number(i) + "\n";
    // A second p_5 after all 300 sections, found only once the first P_5 is gone.
    file += "[p_5]\nK=second\n";
    QVERIFY(putFile(path, file));
    for (int i = 0; i < 300; ++i)
        QCOMPARE(readString(name, section("p_", i), "K"), QByteArray::number(i));

    // Deleting P_5 removes the first section of that name, and the later p_5 then answers.
    QCOMPARE(WritePrivateProfileStringA("P_5", nullptr, nullptr, name), 1);
    QCOMPARE(readString(name, "P_5", "K"), QByteArray("second"));
    QCOMPARE(WritePrivateProfileStringA("P_5", nullptr, nullptr, name), 1);
    QCOMPARE(readString(name, "P_5", "K", "gone"), QByteArray("gone"));
    {
        zelk::ProfileWriteBatch batch(path);
        // Every third section, 0 to 297, is deleted inside the batch: 100 sections.
        for (int i = 0; i < 300; i += 3)
            QCOMPARE(WritePrivateProfileStringA(section("P_", i), nullptr, nullptr, name), 1);
        for (int i = 0; i < 300; ++i) {
            const QByteArray expected = i % 3 == 0 || i == 5 ? QByteArray("gone") : QByteArray::number(i);
            QCOMPARE(readString(name, section("P_", i), "K", "gone"), expected);
        }
        for (int i = 0; i < 300; i += 3) {
            // The sections made again take the spelling "p_" given here and are appended at the
            // end, in order.
            QCOMPARE(WritePrivateProfileStringA(section("p_", i), "K", section("n", i), name), 1);
            QCOMPARE(WritePrivateProfileStringA(section("P_", i), "L", "x", name), 1);
        }
        QVERIFY(batch.commit());
    }
    QByteArray expected;
    for (int i = 0; i < 300; ++i) {
        if (i % 3 != 0 && i != 5)
            expected += "[" + section("P_", i) + "]\nK=" + QByteArray::number(i) + "\n";
    }
    for (int i = 0; i < 300; i += 3)
        expected += "[" + section("p_", i) + "]\nK=" + section("n", i) + "\nL=x\n";
    QCOMPARE(fileBytes(path), expected);
    // The same answers come from the kept copy and from a fresh parse after the cache is cleared.
    for (bool fresh : {false, true}) {
        if (fresh)
            zelk::clearProfileCache();
        for (int i = 0; i < 300; ++i) {
            const QByteArray value = i % 3 == 0 ? section("n", i) : i == 5 ? QByteArray("gone")
                                                                           : QByteArray::number(i);
            QCOMPARE(readString(name, section("P_", i), "K", "gone"), value);
        }
    }
}

// A file of several hundred kilobytes written through the functions is
// read back without a parse (its size and hash match, however the bytes
// were cut when written and when read), and a same-size change made right
// after is still seen.
void ProfileTest::largeWriteReadBack()
{
    const QString path = freshPath();
    const QByteArray name = QFile::encodeName(path);
    QByteArray file;
    for (int i = 0; i < 8000; ++i)
        file += "[S_" + QByteArray::number(i) + "]\r\nRule=INPUT\r\nInputs=1," + QByteArray::number(i) + "\r\n";
    QVERIFY(putFile(path, file));
    {
        zelk::ProfileWriteBatch batch(path);
        for (int i = 0; i < 8000; i += 7)
            QCOMPARE(WritePrivateProfileStringA(("S_" + QByteArray::number(i)).constData(), "Group",
                                                QByteArray(i % 50, 'g').constData(), name),
                     1);
        for (int i = 0; i < 500; ++i)
            QCOMPARE(WritePrivateProfileStringA(("N_" + QByteArray::number(i)).constData(), "Rule", "OR", name), 1);
        QVERIFY(batch.commit());
    }
    const QByteArray written = fileBytes(path);
    // More than 300 KiB, the size the comment above refers to.
    QVERIFY(written.size() > 300 * 1024);
    zelk::resetProfileStats();
    QCOMPARE(readString(name, "S_7", "Group"), QByteArray(7, 'g'));
    QCOMPARE(readString(name, "N_499", "Rule"), QByteArray("OR"));
    // The two reads after the batch's write need no parse.
    QCOMPARE(zelk::profileStats().parses, 0u);
    QByteArray changed = written;
    // "Inputs=" is 7 bytes, so at+7 is the '1', and changing it to '2' keeps the size.
    const int at = changed.indexOf("Inputs=1,4000\r\n");
    QVERIFY(at > 0);
    changed[at + 7] = '2';
    rewriteInPlace(path, changed, true);
    // Same size, the old mtime put back, right after the write: the content still shows the
    // change.
    QCOMPARE(readString(name, "S_4000", "Inputs"), QByteArray("2,4000"));
}

// A file whose unchanged sections lie between edited ones is written as
// many pieces; more than the system takes in one gathered write (1,024)
// must still come out whole and in order.
void ProfileTest::writeOfManyPieces()
{
    const QString path = freshPath();
    const QByteArray name = QFile::encodeName(path);
    auto text = [](bool edited) {
        QByteArray file;
        for (int i = 0; i < 3000; ++i) {
            const QByteArray n = QByteArray::number(i);
            // Each section is over 4 KiB; even-numbered ones get "OR" instead of "INPUT", so 1,500
            // edited sections alternate with 1,500 untouched ones.
            file += "[S_" + n + "]\nRule=" + (edited && i % 2 == 0 ? "OR" : "INPUT")
                + "\nNote=" + QByteArray(4200, char('a' + i % 26)) + n + "\n";
        }
        return file;
    };
    QVERIFY(putFile(path, text(false)));
    {
        zelk::ProfileWriteBatch batch(path);
        for (int i = 0; i < 3000; i += 2)
            QCOMPARE(WritePrivateProfileStringA(("S_" + QByteArray::number(i)).constData(), "Rule",
                                                "OR", name),
                     1);
        QVERIFY(batch.commit());
    }
    // The whole file must match the text built with every even section edited, byte for byte and
    // in order.
    QVERIFY(fileBytes(path) == text(true));
}

// Runs the slots with a QCoreApplication; no GUI is needed.
QTEST_GUILESS_MAIN(ProfileTest)
#include "tst_functions.moc"
