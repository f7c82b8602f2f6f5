#pragma once
// The two bulk operations of the process list, without widgets: the
// settings of "Set Selected Processes" applied to the records of the
// selected processes, and the log-text templates of "Manage Templates"
// (the prefix proposed from the selected names, the parameters of a prefix,
// the instances that have every parameter, and the application of the
// template rows to the ticked instances). Records are only looked up: none
// is ever made, and every name is compared as plain text, never as a
// pattern.

#include "logvault/records/cprocess.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace logvault {

// --- Set Selected Processes --------------------------------------------------

// The log kinds in the order the dialog applies them.
enum BulkText { kBulkOk = 0, kBulkFail, kBulkIgnore, kBulkAck, kBulkUnknown, kBulkLatched, kBulkTexts };

struct BulkTextChoice
{
    bool set = false;
    bool clear = false;
    QString before;   // the text before the process name
    QString after;    // the text after it
};

struct BulkSettings
{
    bool setDevice = false, clearDevice = false;
    bool setGroup = false, clearGroup = false;
    bool setLevel = false, clearLevel = false;
    bool altId = false;
    QString device;
    QString group;
    int level = 0;
    std::array<BulkTextChoice, kBulkTexts> texts;
};

// Applies `s` to every record whose name is in `names`, in name order: the
// Set boxes (device, group, level, then the texts, each before + name +
// after through applyAltId with the record's device as set), then the
// Clear boxes (the texts, group, level, device). Returns the records
// changed.
int applyBulkSettings(const ProcessMap &processes, const QSet<QString> &names, const BulkSettings &s);
// The same on the records given, in the order given (callers that hold the
// records already give them in name order).
void applyBulkSettings(const std::vector<cProcess *> &records, const BulkSettings &s);
// The records of the processes named (the process list's selection), each
// once and in name order; a name without a record is left out.
std::vector<cProcess *> recordsNamed(const ProcessMap &processes, const QStringList &names);

// --- Templates -----------------------------------------------------------------

// The common beginning of the names (the first name shortened until every
// later one begins with it); empty when fewer than two of them have a
// record.
QString proposedPrefix(const ProcessMap &processes, const QStringList &selectedNames);

// The parameters of `prefix`: each record name that begins with it, less
// the prefix, in name order.
QStringList templateParameters(const ProcessMap &processes, const QString &prefix);

// The instance stems found from the first parameter: for every name N
// ending with first, in name order, N less its last length(first) + 1
// characters, kept when a record stem + "_" + parameter exists for every
// parameter. (A stem reached from two names is listed twice.)
QStringList templateInstances(const ProcessMap &processes, const QStringList &parameters);

// One parameter row of the template: Device, UserGroup, Level, then the
// texts in the row's order OK, Fail, Ignore, Ack, Unknown, Latched.
struct TemplateRow
{
    QString parameter;
    QString device;
    QString group;
    int level = 0;
    std::array<QString, kBulkTexts> texts;
};

// The row of the template process prefix + parameter (empty fields when it
// has no record).
TemplateRow templateRowOf(const ProcessMap &processes, const QString &prefix, const QString &parameter);

// The prefix less one trailing "_".
QString prefixBase(const QString &prefix);

// For every instance and every row: the record instance + "_" + parameter
// takes the row; then, when the prefix base is not empty, every occurrence
// of it in Device and the texts (not UserGroup) becomes the instance (a
// field that already reads so keeps its text). Returns the names of the
// records changed, in the order changed.
QStringList applyTemplate(const ProcessMap &processes, const QString &prefix, const QStringList &instances,
                          const QList<TemplateRow> &rows);

} // namespace logvault
