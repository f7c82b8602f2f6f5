// The driver-status page: the shared input-module page in the driver-status
// words, with its panel.

#include "linkguard.h"

#include "linkguard/constants.h"
#include "linkguard/logging.h"
#include "linkguard/panel/dialog.h"
#include "linkguard/records/cinput.h"

namespace linkguard {

namespace {

// Builds the setup that turns the shared input-module page into the driver-status page. It is
// called in the constructor's initializer list, so it must be ready before the base class is
// built.
zelk::InputPageSetup pageSetup()
{
    zelk::InputPageSetup setup;
    setup.dockTitle = words::kTitle;
    setup.tabText = words::kTab;
    setup.toolBarSuffix = docks::kToolBar;
    setup.toolBarTitle = words::kTitle;
    setup.menuName = words::kMenu;
    setup.newAction = {words::kNew, words::kNewMenu};
    setup.deleteAction = {words::kDelete, words::kDeleteMenu};
    setup.duplicateAction = {words::kDuplicate, words::kDuplicateMenu};
    setup.renameAction = {words::kRename, words::kRenameMenu};
    setup.fileListKey = settings::kFileList;
    setup.about = words::kAbout;
    setup.moduleHeading = words::kModuleHeading;
    setup.moduleCaption = words::kTitle;
    setup.unknownResponseLine = "ZELK Driver Status Acq :Unknown response";
    setup.category = &lcLinkguard;
    // This plug-in loads no complex specifications: complexSpecs is null.
    setup.complexSpecs = zelk::DocumentLoaders::ComplexSpecs::Without;
    // Adds cInput as the record type and Dialog as the editor panel to the setup the base
    // receives.
    return zelk::withRecordAndPanel<cInput, Dialog>(setup);
}

} // namespace

// The page takes all of its configuration from pageSetup(); the constructor adds nothing of its
// own.
linkguard::linkguard(const QString &rootDir, const QString &name, const QString &reservedText)
    : InputModulePage(rootDir, name, reservedText, pageSetup())
{
}

linkguard::~linkguard() = default;

} // namespace linkguard
