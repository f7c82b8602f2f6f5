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

} // namespace host
} // namespace zelk
