// No input module cache is built in yet: every lookup finds nothing.
#include "moduleaccess.h"
#include <QDir>
namespace logicbench {
const cAcqFileData *moduleOfNumber(int) { return nullptr; }
const cAcqFileData *moduleNamed(const QString &, int *) { return nullptr; }
QString moduleDisplayName(const cAcqFileData *) { return {}; }
QString moduleConfigTool(const cAcqFileData *) { return {}; }
QStringList moduleSlotNames(const cAcqFileData *) { return {}; }
QString moduleSlotName(const cAcqFileData *, int) { return {}; }
int moduleSlotNumber(const cAcqFileData *, const QString &) { return 0; }
// `ok` comes only from QDir's check that the folder exists. The returned list is empty either way,
// so an existing folder and an empty one look alike to the caller.
QStringList scanInputModules(const QString &dir, bool *ok) { *ok = QDir(dir).exists(); return {}; }
// As with the input scan, `ok` follows only whether the folder exists, and no (display name,
// editor) pairs come back.
QList<QStringList> scanOutputModules(const QString &dir, bool *ok) { *ok = QDir(dir).exists(); return {}; }
}
