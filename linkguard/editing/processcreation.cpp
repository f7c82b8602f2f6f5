#include "processcreation.h"
#include "linkguard/logging.h"

#include <QDebug>

namespace linkguard {

namespace {

// What "%1" and "%2" stand for in the templates of one workstation.
QList<zelk::TemplateText> templateTexts(int workstation, const cInput &input)
{
    return {{QLatin1Char('1'), QString::number(workstation)},
            {QLatin1Char('2'), input.byName ? input.driverName : QString()}};
}

} // namespace

QString expandOverallTemplate(const QString &pattern, int workstation, const cInput &input)
{
    return zelk::expandProcessTemplate(pattern, templateTexts(workstation, input));
}

namespace {

void addToOverallProcesses(zelk::InputProcesses &processes, const zelk::cProcess &inputProcess,
                           const cInput &input, const OverallGroup &group)
{
    if (!group.ticked)
        return;
    // An input without workstations joins no overall process.
    for (int i = 0; i < input.workstations.count(); ++i) {
        const QList<zelk::TemplateText> texts = templateTexts(input.workstations.at(i), input);
        processes.gatherInto(zelk::expandProcessTemplate(group.nameTemplate, texts),
                             zelk::expandProcessTemplate(group.groupTemplate, texts),
                             inputProcess.name());
    }
}

} // namespace

zelk::cProcess *createProcessesForInput(zelk::InputProcesses &processes, int module,
                                        const cInput &input, const ProcessOptions &options)
{
    if (module < 0) {
        qCDebug(lcLinkguard, "ZELK Acq :no module open - no process made");
        return nullptr;
    }
    zelk::cProcess *made =
        processes.makeInputProcess(module, input.number, options.group, options.prefix + input.name);
    if (!made)
        return nullptr;
    addToOverallProcesses(processes, *made, input, options.workstation);
    addToOverallProcesses(processes, *made, input, options.driver);
    addToOverallProcesses(processes, *made, input, options.global);
    return made;
}

} // namespace linkguard
