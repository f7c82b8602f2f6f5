#pragma once
// What the two output pages' script tests share (the host application
// headless on the sample tree, page/tests/tst_script.cpp): the files of the
// sample and of the run's repository, a session on an output of the
// sample's system North, and the transcript's checks every such session
// makes. Header only.

#include "platform/host/apprun.h"
#include "platform/host/host.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace zelk {
namespace testsupport {

inline const QString kNorth = QStringLiteral("config/alarms/North/");

// A file's bytes; "<missing>" when it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A file of the sample tree (path relative to it).
inline QByteArray sample(const QString &path)
{
    return readFile(host::Fixture::sampleTree() + QLatin1Char('/') + path);
}

// Every file of a folder and below (not the hidden ones), by path relative
// to it.
inline QMap<QString, QByteArray> treeFiles(const QString &root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(root).relativeFilePath(path), readFile(path));
    }
    return files;
}

// The host headless on the sample tree: the plug-in `plugin` loaded, its
// page `page` shown, North chosen through the selector's chooser, the
// output and process of `context` opened, then `steps`, then the page
// closed (asked) and the replies let in.
inline host::AppRun runOnNorth(const QTemporaryDir &temp, const QByteArray &plugin, const QString &page,
                               const QByteArray &context, const QByteArray &steps)
{
    const QByteArray p = "\"" + page.toUtf8() + "\"";
    return host::runHostScript(temp.path(), host::Fixture::sampleTree(),
                               "load " + plugin + "\nactivate " + p + "\npump\nanswer item North\n"
                               "click " + p + " buttonChange\npump\n"
                               "navigate " + p + " \"" + context + "\"\npump\n"
                               + steps + "close " + p + " ask\npump\n");
}

// What a transcript shows that a run should not: a box of a page or a
// warning. Empty when it shows neither.
inline QString unwantedLines(const QStringList &transcript)
{
    return (transcript.filter(QStringLiteral("PROMPT \"Home")) + transcript.filter(QStringLiteral("WARN")))
        .join(QLatin1Char('\n'));
}

// The lines of a session that edited an output of North on `page`,
// applied and closed, that the transcript lacks: the outputs folder checked
// out, the page dirty, the folder uploaded, the page clean, the folder's
// lock given back. Empty when it has them all.
inline QString missingNorthSessionLines(const QStringList &transcript, const QString &page)
{
    const QString p = QStringLiteral("\"") + page + QStringLiteral("\" ");
    const QString folder = QStringLiteral(" \"") + kNorth + QStringLiteral("outputs\"");
    QStringList missing;
    for (const QString &line : {"CMD " + p + "checkoutDir" + folder, "STATE " + p + "dirty",
                                "CMD " + p + "syncDirUpload" + folder, "STATE " + p + "clean",
                                "CMD " + p + "unlock" + folder}) {
        if (!transcript.contains(line))
            missing << line;
    }
    return missing.join(QLatin1Char('\n'));
}

// What is wrong with a run: its exit, a box of a page or a warning. Empty
// when nothing is.
inline QString runProblem(const host::AppRun &run)
{
    if (run.exitCode != 0)
        return run.err + run.transcript.join(QLatin1Char('\n'));
    return unwantedLines(run.transcript);
}

// The script steps that open `page` from the process page (shown, its
// system chosen) on `process`: the modules of its output list chosen in
// turn, the page opened on the last one, then both pages closed.
inline QByteArray openedFromProcessPage(const QString &page, const QByteArray &process,
                                        const QList<QByteArray> &modules)
{
    const QByteArray processes = "\"Home/Alarms/Processes\"";
    QByteArray steps = "navigate " + processes + " " + process + "\npump\n";
    for (const QByteArray &module : modules)
        steps += "set " + processes + " listOutputModules \"" + module + "\"\n";
    return steps + "click " + processes + " editOutputs\npump\nclose \"" + page.toUtf8() + "\" discard\nclose "
        + processes + " discard\npump\n";
}

// The script steps of `edits` applied, with the dirty state asked before
// and after.
inline QByteArray appliedEdits(const QByteArray &edits)
{
    return edits + "dirty\napply\npump\ndirty\n";
}

// What is wrong with the run of a session that edited an output of North
// on `page`, applied and closed: its exit, the lines it lacks
// (missingNorthSessionLines), the lines it should not show
// (unwantedLines). Empty when nothing is.
inline QString northSessionProblem(const host::AppRun &run, const QString &page)
{
    if (run.exitCode != 0)
        return run.err + run.transcript.join(QLatin1Char('\n'));
    return (missingNorthSessionLines(run.transcript, page) + QLatin1Char('\n') + unwantedLines(run.transcript))
        .trimmed();
}

} // namespace testsupport
} // namespace zelk
