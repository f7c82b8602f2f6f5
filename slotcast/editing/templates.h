#pragma once
// The slot templates of one device output, free of widgets: the template
// dictionary, reading them from the module file's [Templates] and
// [Instances] lines, the lines written back, and what applying them assigns.

#include "devtemplate.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace slotcast {

// The templates of the current output, owned, keyed by name (letter case
// counting), iterated in name order: applying, the sections and the export
// all visit them in that one order.
using TemplateDict = std::map<QString, std::unique_ptr<devTemplate>>;

// Copies of the templates, in name order.
std::vector<devTemplate> copyOf(const TemplateDict &templates);

// The device type id of a template: the output's type id, "_", the name.
QString templateTypeId(const QString &outputTypeId, const QString &templateName);
// "config/devicetypes/" + id + ".xml"; empty when id is no plain path
// segment (it could not name a file there).
QString descriptionRelativePath(const QString &typeId);

// A template of the module file as read: its lines, and whether it could be
// made a template.
struct TemplateLines
{
    QString templateLine;
    QString instancesLine;     // empty when the file has none for it
    bool hasInstances = false;
};

// The [Templates] lines with their [Instances] line (by name; the first
// line of a name counts), in file order. A name that repeats in [Templates]
// keeps its first line.
QList<TemplateLines> pairTemplateLines(const QStringList &templateLines,
                                       const QStringList &instanceLines);

// Why a template name cannot make a template of the device model (a
// description file, an INI key); empty when it can.
QString templateNameProblem(const QString &name);

// The [Templates] and [Instances] lines of the templates, in name order,
// each template once: name=base,offset,'prefix' and name=inst1,inst2, .
void templateSectionLines(const TemplateDict &templates, QStringList *templateLines,
                          QStringList *instanceLines);

// What applying the templates gives: for each process a template assigns,
// its instance, template and slot; the processes two instances claim
// (clashes, each once, the first claim kept) and those that do not exist
// (missing, each once).
struct TemplateAssignment
{
    QString process;
    QString instance;
    QString templateName;
    int slot = 0;
};
struct ApplyPlan
{
    QList<TemplateAssignment> assigned;
    QStringList clashes;
    QStringList missing;
};
// exists tells whether a process has a row. The running base starts at
// the template's base slot and grows by its offset after each instance,
// whether or not its processes exist; slots are not held to 1..4090.
ApplyPlan planApply(const TemplateDict &templates, const std::function<bool(const QString &)> &exists);
// The rows a template claims when it is loaded (slots untouched): each
// (process, instance) in instance, then parameter order.
QList<TemplateAssignment> planClaims(const devTemplate &tpl);

// The text of the "Applying template error" box; empty when nothing clashed
// and nothing is missing.
QString applyWarningText(const QStringList &clashes, const QStringList &missing);

} // namespace slotcast

namespace slotcast {

// How a template of the module file is taken when an output is read.
enum class TemplateLoad {
    Loaded,   // a template (without parameters when its description file is missing)
    Keep,     // kept as its lines, written back unchanged: its name cannot
              // name a file, its description file has not arrived yet
              // (folderComplete false) or does not read as its type's
    Drop,     // no [Instances] line: dropped, as the file format says
};
// Reads a template from its lines and its description file
// rootDir/config/devicetypes/<outputTypeId>_<name>.xml into out. An output
// renamed since its last export has its descriptions still under the ids
// it had (earlierOutputIds, the latest first): when the file under the id
// now is missing, the first of those that is there is read.
TemplateLoad loadTemplate(const TemplateLines &lines, const QString &rootDir,
                          const QString &outputTypeId, bool folderComplete, devTemplate *out,
                          const QStringList &earlierOutputIds = {});

// The first id of the device model's lists under rootDir that one of the
// given ids would repeat: a `type` whose id is in types, or an `instance`
// whose id is in instances, unless the element is one the output owns (a
// type id in ownTypes, an instance of such a type). Empty when none; a list
// that is missing or cannot be read names none.
QString usedDeviceModelId(const QString &rootDir, const QSet<QString> &types,
                          const QSet<QString> &instances, const QSet<QString> &ownTypes);

} // namespace slotcast
