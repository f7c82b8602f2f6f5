// The output plug-ins' process list of proc_def.cfg: process names in file
// order with their groups, and the reload check by path, size and time.

#include "config_alarm_utilities/modules/processlist.h"
#include "platform/host/testsupport/other_user.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace zelk;

namespace {

// Writes the bytes over the file at path; opening with WriteOnly truncates an existing file.
// Returns true only if the file opened and every byte was written.
bool put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Opens the file ReadWrite because setFileTime works on an open file. Used to give files the same
// modification time, so only their path or size can tell them apart.
bool setTime(const QString &path, const QDateTime &time)
{
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.setFileTime(time, QFileDevice::FileModificationTime);
}

// "name/group" per process, joined by "|".
QString describe(const ProcessList &list)
{
    // An empty group still leaves the "/", as in "P/", and an empty list gives an empty string.
    QStringList out;
    for (const ProcessEntry &p : list.processes())
        out << p.name + QLatin1Char('/') + p.group;
    return out.join(QLatin1Char('|'));
}

} // namespace

class TestProcessList : public QObject
{
    Q_OBJECT

private slots:
    void example();
    void read_data();
    void read();
    void reloadByPathSizeAndTime();
    void notAFile();
    void unreadableFileChangesNothing();
    void aVersionIsReadOnce();
};

void TestProcessList::example()
{
    ProcessList list;
    QCOMPARE(list.load(QFINDTESTDATA("fixtures/proc_def.cfg")), ProcessList::Load::Loaded);
    // No process for "[]": its Group is lost. A group is everything after
    // the first "=".
    QCOMPARE(describe(list), QStringLiteral("P1/Pumps|P2/Pumps=ignored-after-second-equals|"
                                            "AMP1_fail/Amps|AMP1_warn/"));
}

// Each row feeds raw file bytes straight to read() and gives the describe() text expected back.
void TestProcessList::read_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty name") << QByteArray("[]\nGroup=lost\n[P]\n") << "P/";
    QTest::newRow("group holding =") << QByteArray("[P]\nGroup=a=b\n") << "P/a=b";
    QTest::newRow("blanks") << QByteArray("  [P] \t\n\t Group=G  \n\n   \n[Q]\n") << "P/G|Q/";
    QTest::newRow("CR LF") << QByteArray("[P]\r\nRule=INPUT\r\nGroup=G\r\n[Q]\r\nGroup=H\r\n")
                           << "P/G|Q/H";
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf[P]\nGroup=G\n") << "P/G";
    QTest::newRow("the last Group counts") << QByteArray("[P]\nGroup=A\nGroup=B\n") << "P/B";
    // None of these lines sets the group: "Group " has a blank before "=", "group" and "Groups"
    // are other keys, and the last line has no "=".
    QTest::newRow("Group exactly before the first =")
        << QByteArray("[P]\nGroup =A\ngroup=B\nGroups=C\nGroup\n") << "P/";
    QTest::newRow("blank after = kept") << QByteArray("[P]\nGroup= A\n") << "P/ A";
    QTest::newRow("repeated sections, a process each")
        << QByteArray("[P]\nGroup=A\n[P]\nGroup=B\n") << "P/A|P/B";
    QTest::newRow("lines above the first header")
        << QByteArray("Group=X\n; note\n[P]\n") << "P/";
    // Only a trimmed line that begins with "[" and ends with "]" is a header. "[A] x" and "x[B]"
    // are not headers. "[C]]" gives "C]", "[[D]" gives "[D", and "[ E ]" keeps the blanks inside
    // the brackets.
    QTest::newRow("header rule: trimmed, [ first and ] last")
        << QByteArray("[A] x\n x[B]\n[C]]\n[[D]\n[ E ]\n") << "C]/|[D/| E /";
    QTest::newRow("no-break space and next-line are blanks")
        << QByteArray("\xa0[P]\x85\nGroup=G\xa0\n") << "P/G";
    QTest::newRow("Latin-1") << QByteArray("[Pump\xe9]\nGroup=Gr\xfcn\n")
                             << QString::fromUtf8("Pump\u00e9/Gr\u00fcn");
    // The explicit length keeps the NUL bytes that a C-string constructor would stop at. "\0[P]\0"
    // is not a header, because a NUL is not a blank.
    QTest::newRow("binary") << QByteArray("\0[P]\0\n[Q]\nGroup=\0x\n", 20) << QString::fromLatin1("Q/\0x", 4);
    QTest::newRow("empty file") << QByteArray() << "";
}

void TestProcessList::read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    ProcessList list;
    // read() parses bytes without a file, so no stamp is involved.
    list.read(bytes);
    QCOMPARE(describe(list), expected);
}

// Both writes to the first file get the same time, one hour back. "[A]\n" is 4 bytes and
// "[B]\n[C]\n" is 8 bytes, so only the size change makes the third load read the file again.
void TestProcessList::reloadByPathSizeAndTime()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString first = dir.filePath("S1/proc_def.cfg");
    const QString second = dir.filePath("S2/proc_def.cfg");
    QVERIFY(QDir(dir.path()).mkpath("S1") && QDir(dir.path()).mkpath("S2"));
    const QDateTime time = QDateTime::currentDateTimeUtc().addSecs(-3600);
    QVERIFY(put(first, "[A]\n") && setTime(first, time));

    ProcessList list;
    QCOMPARE(list.load(first), ProcessList::Load::Loaded);
    QCOMPARE(describe(list), QStringLiteral("A/"));
    QCOMPARE(list.load(first), ProcessList::Load::Unchanged);

    // The same time with another size is read again.
    QVERIFY(put(first, "[B]\n[C]\n") && setTime(first, time));
    QCOMPARE(list.load(first), ProcessList::Load::Loaded);
    QCOMPARE(describe(list), QStringLiteral("B/|C/"));

    // Another system's file of the same size and time is read.
    QVERIFY(put(second, "[X]\n[Y]\n") && setTime(second, time));
    // The second file has the same 8 bytes of size and the same time as the first file. It is
    // still read because the path is part of the stamp.
    QCOMPARE(list.load(second), ProcessList::Load::Loaded);
    QCOMPARE(describe(list), QStringLiteral("X/|Y/"));
    QCOMPARE(list.stamp(), FileStamp::of(second));

    // After forgetStamp(), loading a file that has not changed reports Loaded again rather than
    // Unchanged.
    list.forgetStamp();
    QCOMPARE(list.load(second), ProcessList::Load::Loaded);
}

void TestProcessList::notAFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("proc_def.cfg");
    QVERIFY(put(path, "[A]\n"));
    ProcessList list;
    QCOMPARE(list.load(path), ProcessList::Load::Loaded);
    const FileStamp stamp = list.stamp();
    // A missing path and a folder both give NotAFile. Neither changes the list or the stamp left
    // by the previous load.
    QCOMPARE(list.load(dir.filePath("missing.cfg")), ProcessList::Load::NotAFile);
    QCOMPARE(list.load(dir.path()), ProcessList::Load::NotAFile);
    QCOMPARE(describe(list), QStringLiteral("A/"));
    QCOMPARE(list.stamp(), stamp);
}

void TestProcessList::unreadableFileChangesNothing()
{
    // Root reads every file: as root the file is read as another user, who
    // may enter the folder but not read the file.
    const bool root = ::geteuid() == 0;
    const zelk::testsupport::OtherUserTempDir tmp;
    QVERIFY2(tmp.isValid(), "no temporary folder that every user can enter");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // QTemporaryDir creates its folder for the owner only. Opening it up to 0755 lets the other
    // user reach locked.cfg, so a refusal can come only from the file's own permissions.
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    const QString good = dir.filePath("good.cfg");
    const QString locked = dir.filePath("locked.cfg");
    QVERIFY(put(good, "[A]\n") && put(locked, "[B]\n"));
    // An empty permission set leaves the file unreadable by anyone but root.
    QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
    ProcessList list;
    QCOMPARE(list.load(good), ProcessList::Load::Loaded);
    const FileStamp stamp = list.stamp();
    if (root)
        QVERIFY(::seteuid(zelk::testsupport::kOtherUser) == 0);
    const ProcessList::Load loaded = list.load(locked);
    // Root is restored before any comparison. A failing QCOMPARE returns at once, and the later
    // tests would otherwise run as the other user.
    if (root)
        QVERIFY(::seteuid(0) == 0);
    QCOMPARE(loaded, ProcessList::Load::Unreadable);
    QCOMPARE(describe(list), QStringLiteral("A/"));
    QCOMPARE(list.stamp(), stamp);
}

// Another list (the other output page, a page opened again) takes a
// version of the file read before; a rewritten file is read again.
void TestProcessList::aVersionIsReadOnce()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("proc_def.cfg");
    QVERIFY(put(path, "[A]\nGroup=G\n[B]\n"));
    // Older than the file clock's tick: any later change shows.
    QTest::qWait(100);
    ProcessList first;
    QCOMPARE(first.load(path), ProcessList::Load::Loaded);
    ProcessList second;
    QCOMPARE(second.load(path), ProcessList::Load::Loaded);
    QCOMPARE(describe(second), QStringLiteral("A/G|B/"));
    QCOMPARE(second.stamp(), first.stamp());
    // Both lists point at the same storage, so this version of the file was parsed once.
    QVERIFY(second.processes().constData() == first.processes().constData());

    // The new text is 16 bytes, the same size as the old text. Only the modification time, which
    // the earlier wait lets differ, shows the rewrite.
    QVERIFY(put(path, "[C]\nGroup=H\n[D]\n"));
    ProcessList third;
    QCOMPARE(third.load(path), ProcessList::Load::Loaded);
    QCOMPARE(describe(third), QStringLiteral("C/H|D/"));
    // A list that loaded the older version reads the file again and moves to the new one. The
    // first list keeps its old entries because it is not loaded again.
    QCOMPARE(second.load(path), ProcessList::Load::Loaded);
    QCOMPARE(describe(second), QStringLiteral("C/H|D/"));
    QCOMPARE(describe(first), QStringLiteral("A/G|B/"));
}

QTEST_GUILESS_MAIN(TestProcessList)
#include "tst_process_list.moc"
