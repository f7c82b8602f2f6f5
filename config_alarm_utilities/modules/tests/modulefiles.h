#pragma once
// Module files for the module lists' tests: a file of a folder written
// with its [System] keys as a page writes them, each write at a later
// time, and the "entry=name" pairs the tables give.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTest>

#include <utility>

namespace zelk::test {

// A folder of module files in a test's working copy: `mine` is the
// ConfigTool of the page's modules, `other` the other page's, `lead` the
// [System] lines before the name.
struct ModuleFolder
{
    QString dir;
    QString mine;
    QString other;
    QByteArray lead;

    QString pathOf(const QString &entry) const { return dir + QLatin1Char('/') + entry; }

    // Writes the module file `entry` below root: "[System]", the lead
    // lines, "Name=" name and "ConfigTool=" mine, or other when the name
    // begins with "!". Each write of a file takes a later time.
    bool write(const QString &root, const QString &entry, QString name) const
    {
        static int minute = 0;
        const QString tool = name.startsWith(QLatin1Char('!')) ? other : mine;
        name.remove(QLatin1Char('!'));
        QDir().mkpath(root + QLatin1Char('/') + dir);
        QFile f(root + QLatin1Char('/') + pathOf(entry));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write("[System]\n" + lead + "Name=" + name.toLatin1() + "\nConfigTool=" + tool.toLatin1() + "\n");
        // Written out before the time is set: the buffered bytes written at
        // the close would stamp the file with the time of that write.
        return f.flush() && f.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(8, 0)).addSecs(60 * ++minute),
                             QFileDevice::FileModificationTime);
    }
};

// "entry=name" pairs, ";" between them.
inline QList<std::pair<QString, QString>> entryPairs(const QString &text)
{
    QList<std::pair<QString, QString>> out;
    for (const QString &item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        out.append({item.section(QLatin1Char('='), 0, 0), item.section(QLatin1Char('='), 1)});
    return out;
}

// The cases of a page's own module files over the working copy, alike for
// the input and the output modules (`prefix`: "al_acq_" or "al_out_").
// working: the working copy's files; own: what the page wrote into its own
// copy ("entry=name", a new module when the working copy has no such file)
// and deleted ("entry=-"); applied: files another page applied to the
// working copy afterwards; missing: files that did not arrive; listed:
// "name|entry" after a rescan, sorted; undeleted: a delete was given up;
// held: what the page reads for its modules 0001 and 0002 ("working", its
// "own" copy, or "deleted").
inline void ownFileCases(const QString &prefix)
{
    QTest::addColumn<QString>("working");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("applied");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<bool>("undeleted");
    QTest::addColumn<QStringList>("held");

    const auto k = [&prefix](const char *text) { return QString::fromLatin1(text).replace(QLatin1Char('@'), prefix); };
    const auto ks = [&k](std::initializer_list<const char *> texts) {
        QStringList out;
        for (const char *text : texts)
            out << k(text);
        return out;
    };
    const QString two = k("@0001.cfg=Hall;@0002.cfg=Yard");
    const QStringList working{"working", "working"};
    QTest::newRow("the working copy alone") << two << "" << "" << "" << ks({"Hall|@0001.cfg", "Yard|@0002.cfg"})
                                            << false << working;
    QTest::newRow("own copy gives its name") << two << k("@0001.cfg=Hall2") << "" << ""
        << ks({"Hall2|@0001.cfg", "Yard|@0002.cfg"}) << false << QStringList{"own", "working"};
    QTest::newRow("a new module without a working-copy file stays") << two << k("@0003.cfg=Fresh") << "" << ""
        << ks({"Fresh|@0003.cfg", "Hall|@0001.cfg", "Yard|@0002.cfg"}) << false << working;
    QTest::newRow("a new module hides a working-copy file of its number")
        << two << k("@0003.cfg=Fresh") << k("@0003.cfg=Theirs") << ""
        << ks({"Fresh|@0003.cfg", "Hall|@0001.cfg", "Yard|@0002.cfg"}) << false << working;
    QTest::newRow("a deleted module stays unlisted") << two << k("@0002.cfg=-") << "" << ""
        << ks({"Hall|@0001.cfg"}) << false << QStringList{"working", "deleted"};
    QTest::newRow("another page applied over the own copy") << two << k("@0001.cfg=Hall2")
        << k("@0001.cfg=Applied") << "" << ks({"Applied|@0001.cfg", "Yard|@0002.cfg"}) << false << working;
    QTest::newRow("a delete of a file changed since is given up") << two << k("@0002.cfg=-")
        << k("@0002.cfg=Again") << "" << ks({"Again|@0002.cfg", "Hall|@0001.cfg"}) << true << working;
    QTest::newRow("a file taken by the other page goes, own copy too") << two << k("@0001.cfg=Hall2")
        << k("@0001.cfg=!Other") << "" << ks({"Yard|@0002.cfg"}) << false << working;
    QTest::newRow("a file that did not arrive is not listed") << two << "" << "" << k("@0002.cfg")
        << ks({"Hall|@0001.cfg"}) << false << working;
}

// One row of ownFileCases, fetched in the running test function; the
// working copy's files written below root.
struct OwnFileCase
{
    QString working, own, applied, missing;
    QStringList listed;
    bool undeleted = false;
    QStringList held;

    static OwnFileCase fetch(const ModuleFolder &folder, const QString &root)
    {
        QFETCH(QString, working);
        QFETCH(QString, own);
        QFETCH(QString, applied);
        QFETCH(QString, missing);
        QFETCH(QStringList, listed);
        QFETCH(bool, undeleted);
        QFETCH(QStringList, held);
        QDir().mkpath(root + QLatin1Char('/') + folder.dir);
        for (const auto &[entry, name] : entryPairs(working)) {
            if (!folder.write(root, entry, name))
                qFatal("cannot write %s", qPrintable(entry));
        }
        return {working, own, applied, missing, listed, undeleted, held};
    }
    // The paths of the files that did not arrive.
    QSet<QString> missingPaths(const ModuleFolder &folder) const
    {
        QSet<QString> paths;
        for (const QString &entry : missing.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            paths.insert(folder.pathOf(entry));
        return paths;
    }
};

} // namespace zelk::test
