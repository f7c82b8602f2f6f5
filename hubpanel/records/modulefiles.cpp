#include "modulefiles.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "config_alarm_utilities/modules/cacqfile.h"
#include "config_alarm_utilities/modules/modulenames.h"

namespace hubpanel {

CInputFile::~CInputFile() = default;
COutputFile::~COutputFile() = default;

ModulePath modulePathOf(const QString &path)
{
    ModulePath out;
    // config / alarms / <system> / inputs|outputs / <entry>
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() != 5)
        return out;
    const QString system = parts.at(2);
    const QString &kind = parts.at(3);
    const QString &entry = parts.at(4);
    ModuleKind what = ModuleKind::None;
    QString folder;
    if (kind == QLatin1String("inputs")) {
        folder = zelk::inputsDirPath(system);
        // Both input pages list "al_acq_" + four digits + ".cfg".
        if (entry.size() == 15 && entry.startsWith(QLatin1String("al_acq_"))
            && entry.endsWith(QLatin1String(".cfg")) && zelk::moduleNumberOfEntry(entry) >= 0)
            what = ModuleKind::Input;
    } else if (kind == QLatin1String("outputs")) {
        folder = zelk::outputsDirPath(system);
        if (zelk::isOutputEntryName(entry))
            what = ModuleKind::Output;
    }
    // The folder is empty for a system name that is not a plain segment; the
    // whole path must be spelt exactly as the page asks for it.
    if (what == ModuleKind::None || folder.isEmpty() || path != folder + QLatin1Char('/') + entry)
        return out;
    out.kind = what;
    out.system = system;
    out.folder = folder;
    out.entry = entry;
    return out;
}

ModuleKeys readModuleKeys(const QString &localPath, const QString &entry)
{
    ModuleKeys keys;
    // The keys from one look-up of the file, once per version of it (the
    // page lists every module of a system each time it opens).
    const zelk::ModuleSystemKeys profile = zelk::ModuleSystemKeys::readProfileKeys(localPath);
    keys.configTool = profile.configTool;
    keys.name = profile.name;
    if (keys.configTool.isEmpty()) {
        // The profile functions find no owner: a byte-order mark after blank
        // lines hides the header from them, and the module pages read such a
        // file all the same. Read it as they do, so the row names the module
        // and its page as that page lists it.
        const zelk::ModuleSystemKeys read = zelk::ModuleSystemKeys::read(localPath);
        keys.configTool = read.configTool;
        keys.name = read.name;
    }
    if (keys.name.isEmpty())
        keys.name = entry;
    return keys;
}

} // namespace hubpanel
