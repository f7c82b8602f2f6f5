// The device-input page: the shared input-module page in the device-input
// words, with its panel.

#include "inwatch.h"

#include "inwatch/constants.h"
#include "inwatch/logging.h"
#include "inwatch/panel/dialog.h"
#include "inwatch/records/cinput.h"

namespace inwatch {

namespace {

// Collects the device-input wording and settings for the shared InputModulePage.
// withRecordAndPanel then binds cInput as the record type and Dialog as the editor panel to the
// returned setup.
zelk::InputPageSetup pageSetup()
{
    zelk::InputPageSetup setup;
    setup.dockTitle = QStringLiteral("ZELK Acquisition");
    setup.tabText = QStringLiteral("Alarm ZELK Acquisition modules");
    setup.toolBarSuffix = docks::kToolBar;
    setup.toolBarTitle = QStringLiteral("ZELK Acquisition");
    setup.menuName = QStringLiteral("&ZELK Acquisition");
    setup.newAction = {QStringLiteral("New ZELK Input Module"), QStringLiteral("&New ZELK Input Module")};
    setup.deleteAction = {QStringLiteral("Delete ZELK Input Module"), QStringLiteral("&Delete ZELK Input Module")};
    setup.duplicateAction = {QStringLiteral("Duplicate ZELK Input Module"),
                             QStringLiteral("&Duplicate ZELK Input Module")};
    setup.renameAction = {QStringLiteral("Rename ZELK Input Module"), QStringLiteral("&Rename ZELK Input Module")};
    setup.fileListKey = settings::kFileList;
    setup.about = QStringLiteral("<nobr><h3>Alarm System ZELK Acquisition</h3></nobr>"
                                 "<p>Edits the input modules of the ZELK alarm systems: the alarm inputs "
                                 "taken from device parameters, with their filters and the processes "
                                 "that use them.</p>"
                                 "<p>Written by the ZELK configuration team.</p>");
    setup.moduleHeading = QStringLiteral("<h1>ZELK Acquisition Module - ");
    setup.moduleCaption = QStringLiteral("ZELK Acquisition");
    // These debug lines are plain char strings, not QString, and are used exactly as written.
    setup.unknownResponseLine = "ZELK Acq :Unknown response";
    setup.procFileArrivedLine = "ZELk Acq:- Got Proc File %s";
    // Points the shared page's logging at zelk.inwatch, so the rule in logging.h silences it too.
    setup.category = &lcInwatch;
    // Has the shared loader bundle fetch the complex specifications as well; the session tests
    // expect the extra config/complex_instances download this adds.
    setup.complexSpecs = zelk::DocumentLoaders::ComplexSpecs::With;
    return zelk::withRecordAndPanel<cInput, Dialog>(setup);
}

} // namespace

// pageSetup runs before the base class is built, and all of the page's behaviour comes from
// InputModulePage.
inwatch::inwatch(const QString &rootDir, const QString &name, const QString &reservedText)
    : InputModulePage(rootDir, name, reservedText, pageSetup())
{
}

inwatch::~inwatch() = default;

} // namespace inwatch
