#pragma once
// The README's first command as the page tests check it: the headless tour
// of scripts/run.sh over the sample tree, North chosen, with the one
// --navigate it gives a page. Header only.

#include "platform/host/apprun.h"
#include "platform/host/host.h"

#include <QImage>
#include <QTemporaryDir>

namespace zelk {
namespace testsupport {

struct NavigatedTour
{
    host::AppRun run;
    QString problem;  // empty when the tour went as it should
};

// Runs the tour in `dir` with "--navigate" `navigate` ("<menu path>,<context>")
// and checks what holds for every page: scripts/run.sh gives "--system
// North" and that argument, the host ends well, its one picture of the page
// (`pageFile`, as "Home_Alarms_Overview.png") is larger than 400 x 300, the
// page was navigated to the context, and no "File" box came.
inline NavigatedTour runNavigatedTour(const QString &dir, const QByteArray &navigate, const QString &pageFile)
{
    NavigatedTour tour;
    const QByteArray script = host::runScriptText();
    const QByteArray argument = "--navigate \"" + navigate + "\"";
    if (!script.contains("--system North") || !script.contains(argument)) {
        tour.problem = QStringLiteral("scripts/run.sh does not give --system North and ") + QString::fromUtf8(argument);
        return tour;
    }
    tour.run = host::runHostTour(dir, host::Fixture::sampleTree(),
                                 {QStringLiteral("--navigate"), QString::fromUtf8(navigate)});
    if (tour.run.exitCode != 0) {
        tour.problem = QStringLiteral("the tour ended with %1: %2").arg(tour.run.exitCode).arg(tour.run.err);
        return tour;
    }
    const QImage image(host::hostTourPicture(dir, pageFile));
    if (image.isNull() || image.width() <= 400 || image.height() <= 300) {
        tour.problem = QStringLiteral("no picture of ") + pageFile + QStringLiteral(" larger than 400 x 300");
        return tour;
    }
    const QString page = QString::fromUtf8(navigate.left(navigate.indexOf(',')));
    const QString context = QString::fromUtf8(navigate.mid(navigate.indexOf(',') + 1));
    const QString navigated = QStringLiteral("NAVIGATETO \"%1\" \"%1\" \"%2\"").arg(page, context);
    const QStringList &t = tour.run.transcript;
    if (!t.contains(navigated))
        tour.problem = QStringLiteral("no line ") + navigated;
    else if (!t.filter(QStringLiteral("\"File\"")).isEmpty())
        tour.problem = t.filter(QStringLiteral("\"File\"")).join(QLatin1Char('\n'));
    return tour;
}

// The tour of an input page (the device-input and driver-status pages)
// navigated to `context` ("<module>;<input>"), in a folder of its own:
// what runNavigatedTour checks, and that the page checked out North's
// inputs folder.
inline NavigatedTour runInputPageTour(const QString &page, const QString &context, const QString &pageFile)
{
    QTemporaryDir temp;
    NavigatedTour tour = runNavigatedTour(temp.path(), (page + QLatin1Char(',') + context).toUtf8(), pageFile);
    const QString checkout = QStringLiteral("CMD \"%1\" checkoutDir \"config/alarms/North/inputs\"").arg(page);
    if (tour.problem.isEmpty() && !tour.run.transcript.contains(checkout))
        tour.problem = QStringLiteral("no line ") + checkout;
    return tour;
}

} // namespace testsupport
} // namespace zelk
