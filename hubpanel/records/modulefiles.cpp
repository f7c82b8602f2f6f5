#include "modulefiles.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "config_alarm_utilities/names.h"
#include "config_alarm_utilities/modules/cacqfile.h"
#include "config_alarm_utilities/modules/modulenames.h"

namespace hubpanel {

CInputFile::~CInputFile() = default;
COutputFile::~COutputFile() = default;

ModulePath modulePathOf(const QString &path)
{
    ModulePath out;
    // config / alarms / <system> / inputs|outputs / <entry>: the pieces
    // looked at in place (every delivered file's path is looked at), the
    // strings made only for a module file.
    const QStringView whole(path);
    if (!whole.startsWith(zelk::kAlarmsDir) || whole.size() <= zelk::kAlarmsDir.size()
        || whole.at(zelk::kAlarmsDir.size()) != QLatin1Char('/'))
        return out;
    const QStringView rest = whole.sliced(zelk::kAlarmsDir.size() + 1);
    const qsizetype afterSystem = rest.indexOf(QLatin1Char('/'));
    if (afterSystem < 0)
        return out;
    const QStringView system = rest.first(afterSystem);
    const QStringView below = rest.sliced(afterSystem + 1);
    const qsizetype afterKind = below.indexOf(QLatin1Char('/'));
    if (afterKind < 0)
        return out;
    const QStringView kind = below.first(afterKind);
    const QStringView entryView = below.sliced(afterKind + 1);
    if (entryView.contains(QLatin1Char('/')))
        return out;
    ModuleKind what = ModuleKind::None;
    QString entry;
    if (kind == QLatin1String("inputs")) {
        // Both input pages list "al_acq_" + four digits + ".cfg".
        if (entryView.size() == 15 && entryView.startsWith(QLatin1String("al_acq_"))
            && entryView.endsWith(QLatin1String(".cfg"))) {
            entry = entryView.toString();
            if (zelk::moduleNumberOfEntry(entry) >= 0)
                what = ModuleKind::Input;
        }
    } else if (kind == QLatin1String("outputs")) {
        entry = entryView.toString();
        if (zelk::isOutputEntryName(entry))
            what = ModuleKind::Output;
    }
    if (what == ModuleKind::None)
        return out;
    // A system name that is not a plain segment has no folder: the path is
    // none of a system's. The folder is the path up to the entry, spelt as
    // zelk::inputsDirPath and zelk::outputsDirPath spell it.
    const QString name = system.toString();
    if (!zelk::isValidSystemName(name))
        return out;
    out.kind = what;
    out.system = name;
    out.folder = whole.first(whole.size() - entryView.size() - 1).toString();
    out.entry = entry;
    return out;
}

ModuleKeys readModuleKeys(const QString &localPath, const QString &entry, zelk::FileStamp *stamp)
{
    ModuleKeys keys;
    // The keys from one look-up of the file, once per version of it (the
    // page lists every module of a system each time it opens).
    const zelk::ModuleSystemKeys profile = zelk::ModuleSystemKeys::readProfileKeys(localPath, stamp);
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
