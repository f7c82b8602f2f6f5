#pragma once
// Runs the host application zelk-config of the build ($ZELK_BIN_DIR) as a
// separate process, for tests that check what a user would see: its exit
// code, its transcript (standard output, one line each) and its messages
// (standard error).

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace zelk {
namespace host {

struct AppRun
{
    int exitCode = -1;        // -1: it did not finish in time
    QStringList transcript;
    QString err;
};

inline AppRun runHostApplication(const QStringList &args, int timeoutMs = 240000)
{
    QProcess proc;
    proc.setProgram(qEnvironmentVariable("ZELK_BIN_DIR") + QStringLiteral("/zelk-config"));
    proc.setArguments(args);
    proc.start();
    AppRun run;
    if (!proc.waitForFinished(timeoutMs))
        return run;
    run.exitCode = proc.exitCode();
    run.err = QString::fromUtf8(proc.readAllStandardError());
    run.transcript = QString::fromUtf8(proc.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

// Writes `script` to <dir>/session.txt and runs it headless on a fresh copy
// of `tree` (repository and working copy in <dir>/state), with `more`
// arguments after; a script that cannot be written gives exit code -1.
inline AppRun runHostScript(const QString &dir, const QString &tree, const QByteArray &script,
                            const QStringList &more = {})
{
    const QString file = QDir(dir).filePath(QStringLiteral("session.txt"));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(script) != script.size())
        return AppRun();
    f.close();
    return runHostApplication(QStringList{QStringLiteral("--headless"), QStringLiteral("--sample"), tree,
                                          QStringLiteral("--state"), QDir(dir).filePath(QStringLiteral("state")),
                                          QStringLiteral("--script"), file}
                              + more);
}

// The headless tour of the README's first command over `tree`, with the
// alarm system North chosen and `more` arguments after (each --navigate of
// scripts/run.sh, say); state in <dir>/state, pictures in <dir>/shots.
inline AppRun runHostTour(const QString &dir, const QString &tree, const QStringList &more = {})
{
    return runHostApplication(QStringList{QStringLiteral("--headless"), QStringLiteral("--sample"), tree,
                                          QStringLiteral("--state"), QDir(dir).filePath(QStringLiteral("state")),
                                          QStringLiteral("--screenshots"), QDir(dir).filePath(QStringLiteral("shots")),
                                          QStringLiteral("--system"), QStringLiteral("North")}
                              + more);
}

// The path of the tour's one picture of the page whose file name ends in
// `pageFile` (as "Home_Alarms_Overview.png"); empty when there is none or
// more than one.
inline QString hostTourPicture(const QString &dir, const QString &pageFile)
{
    const QDir shots(QDir(dir).filePath(QStringLiteral("shots")));
    const QStringList found = shots.entryList({QStringLiteral("*-") + pageFile});
    return found.size() == 1 ? shots.filePath(found.first()) : QString();
}

// The text of scripts/run.sh of the source tree ($ZELK_SOURCE_DIR), to check
// the arguments the README's first command gives the tour.
inline QByteArray runScriptText()
{
    QFile f(qEnvironmentVariable("ZELK_SOURCE_DIR") + QStringLiteral("/scripts/run.sh"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace host
} // namespace zelk
