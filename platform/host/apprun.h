#pragma once
// Runs the host application zelk-config of the build ($ZELK_BIN_DIR) as a
// separate process, for tests that check what a user would see: its exit
// code, its transcript (standard output, one line each) and its messages
// (standard error).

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

} // namespace host
} // namespace zelk
