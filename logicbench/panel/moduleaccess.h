#pragma once
// What the panel asks of the input module cache and the output module scan.

#include <QList>
#include <QString>
#include <QStringList>

namespace logicbench {

class cAcqFileData;

// The cached input module of a number; null when none.
const cAcqFileData *moduleOfNumber(int number);
// The first cached module, in number order, of a display name; its number
// goes to `number`. Null when none.
const cAcqFileData *moduleNamed(const QString &displayName, int *number);

QString moduleDisplayName(const cAcqFileData *module);
QString moduleConfigTool(const cAcqFileData *module);
QStringList moduleSlotNames(const cAcqFileData *module);
QString moduleSlotName(const cAcqFileData *module, int number);
int moduleSlotNumber(const cAcqFileData *module, const QString &name);

// Rescans an inputs folder into the cache; the display names of its modules
// in file name order. `ok` false when the folder does not exist.
QStringList scanInputModules(const QString &dir, bool *ok);
// The listed output modules of an outputs folder: (display name, editor).
// `ok` false when the folder does not exist.
QList<QStringList> scanOutputModules(const QString &dir, bool *ok);

} // namespace logicbench
