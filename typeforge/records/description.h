#pragma once
// The device description file `config/devicetypes/<type>.xml`, as the device
// type editor reads and writes it: the root `device_description` (`name`,
// `drivertype`), its `param` elements (`name`, `slot`, `style`, `access`,
// `template`, `class`) and their class children (`state`; `values` and
// `display`; `string`). Everything else in a file (other children, text,
// unknown attributes, enum `template` children) is left where it stands.
//
// Free of widgets: the editor panel moves these values into its fields, and
// the benchmarks and fuzz targets use them without a display. Every file is
// read and written through the shared device-model writer
// (config_alarm_utilities/xmlwriter.h). See docs/typeforge.md.

#include "config_alarm_utilities/listread.h"
#include "config_alarm_utilities/xmlwriter.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

namespace typeforge {

// --- values of one parameter -------------------------------------------------

// The value of a decimal integer text (blanks around it and a sign allowed),
// held to the int range; 0 when the text is not such a number.
int decimalValue(QStringView text);

// `access`: 1 "readonly", 2 "writeonly", 0 anything else (read/write).
int accessIndex(const QString &access);
QString accessText(int index);   // "readonly", "writeonly", "readwrite"

// `class`, compared exactly: 1 "enum", 2 "list", 3 "range", 4 "string",
// 0 anything else ("[Not Set]").
enum ClassIndex { kNotSet = 0, kEnum = 1, kList = 2, kRange = 3, kString = 4 };
int classIndex(const QString &cls);
QString classText(int index);    // "enum", "list", "range", "string"; "" for 0

// `case` of a string: 1 "lower", 2 "upper", 3 "title", 0 anything else.
int caseIndex(const QString &text);
QString caseText(int index);     // "any", "lower", "upper", "title"

// The driver kind shown for a `drivertype` value, by the readers' rule
// (Document_DeviceDescription::driverLetter): 1 Router ("Router", "GRD",
// ...), 2 GPI ("GPI", "gpid", ...), 0 InfoDriver (anything else, absence
// included).
int driverIndex(const QString &drivertype);
// The value the editor writes for a kind the user picks: "Router", "GPI";
// empty for InfoDriver (the attribute is removed).
QString driverText(int index);

// `slot` as the editor holds it: the decimal value held to 0..4096.
int slotOf(const QDomElement &param);

// One row of the enum state list: a `state` element's four attributes and
// the element the row stands for (null for a row that has none yet).
struct StateRow
{
    QString value;
    QString caption;
    QString style;
    QString msg;
    QDomElement element;
};

// The rows of a parameter's `state` children, in document order.
QList<StateRow> readStateRows(const QDomElement &param);
// Writes the rows into the parameter's `state` children and sets `class`
// to "enum". Each state takes the row that stands for it; a state that no
// row stands for takes the first free row of its value (exact); a state
// without a row is left as it was and its value is returned (the caller
// warns). Rows without a state add nothing.
QStringList writeStateRows(QDomElement param, const QList<StateRow> &rows);

// The range fields: `values` and `display`.
struct RangeFields
{
    QString min, max, step, bigstep, defaultValue;
    QString units, multiplier, inOffset, outOffset;
    bool calculate = false;
    int decimals = 0;   // 0..6
};
// Read from the first `values` and the first `display` child; a missing one
// leaves the defaults (empty texts, not calculated, 0 decimals).
RangeFields readRangeFields(const QDomElement &param);
// Whether a `display` is calculated: multiplier other than 1, an offset
// other than 0 (each as a number, empty or not a number counting as 0), or
// dp other than 0.
bool isCalculated(const QDomElement &display);
// Sets `class` "range" and writes the first `values` and `display` (each
// made when missing); a display that is not calculated is written as
// multiplier "1", offsets "0" and an empty dp.
void writeRangeFields(QDomElement param, const RangeFields &fields);

// The string fields: `string`.
struct StringFields
{
    int caseIndex = 0;
    int maxLength = 1;   // 1..256
};
StringFields readStringFields(const QDomElement &param);
void writeStringFields(QDomElement param, const StringFields &fields);

// Removes the children of the old class: "enum" its `state` and then its
// `template` children, "range" `values` and then `display`, "string"
// `string`; nothing for any other class. Returns true.
bool removeClassChildren(QDomElement param, const QString &oldClass);

// --- the file ---------------------------------------------------------------

// The text of a new description for type (the declaration naming no
// encoding, the document type with "device_description.dtd", an empty root
// whose `name` is the type, escaped).
QString newDescriptionText(const QString &type);

// Reads dir + type + ".xml" into doc. A file that does not exist gives a new
// description; a file that exists but cannot be read or parsed, a root
// other than `device_description`, a `name` other than type (letter case
// counts) or a type that is not a plain path segment fail with the reason
// (the file, and the parser's line and column).
bool readDescription(const QString &dir, const QString &type, zelk::XmlDocument &doc,
                     QString *error = nullptr);

// The cells of a parameter's row, as the document reads them (empty when
// absent): `name`, `slot`, `class`, `style`, `access`.
inline constexpr std::array<const char *, 5> kRowAttributes{"name", "slot", "class", "style",
                                                            "access"};
using RowCells = std::array<QString, kRowAttributes.size()>;

// The row cells of root's `param` children, in document order.
QList<RowCells> paramRowCells(const QDomElement &root);

// A description file read so that its parameters can be listed before its
// document is built (zelk::ListRead): the root's `drivertype` and every
// `param`'s row cells come from the line editor's pass at once, and the
// document is parsed from the same bytes on a thread of its own.
class DescriptionRead
{
public:
    // False, with nothing started, when the type is no plain path segment,
    // the file is missing or cannot be read, the line editor does not take
    // it, or its root is no description named type: readDescription then
    // reads it (a new description, or the reason for refusing it).
    bool start(const QString &dir, const QString &type);
    // Between a start() that succeeded and takeDocument() or clear().
    bool isStarted() const { return m_read.isStarted(); }
    // The root's `drivertype`, and the row cells of each `param` in
    // document order: what paramRowCells gives once the document is there.
    QString drivertype() const { return m_drivertype; }
    const QList<RowCells> &rows() const { return m_rows; }
    // The first `param` named name parsed alone from its own text into
    // holder, while the document is on its way (its values read the same
    // as the document's element will); null when no `param` has that name
    // or its text does not read alone.
    QDomElement paramAlone(const QString &name, QDomDocument &holder) const;
    // Writes the file read to dir + type + ".xml" with the first `param`
    // named name put down as param (null: none replaced), without waiting
    // for the document, when that gives exactly the bytes writeDescription
    // gives for the document so edited (zelk::ListRead::saveReplaced).
    // *taken false, nothing written: it would not (the caller writes the
    // document); true: the save's result, with the reason when it failed.
    bool saveWithParam(const QString &dir, const QString &type, const QString &name,
                       const QDomElement &param, bool *taken, QString *error = nullptr) const;
    // Waits for the document and ends the read. False, with the reason as
    // readDescription gives it, when the document does not read after all
    // (doc is then an empty document).
    bool takeDocument(zelk::XmlDocument &doc, QString *error = nullptr);
    // Waits for the thread and drops what was read.
    void clear();

private:
    zelk::ListRead m_read;
    QString m_path;
    QString m_type;
    QString m_drivertype;
    QList<RowCells> m_rows;
    QList<int> m_rowElements;   // the line editor's element of each row
};

// Writes doc to dir + type + ".xml" atomically; a read-only file is
// refused. False with the reason; the file is then as it was.
bool writeDescription(const zelk::XmlDocument &doc, const QString &dir, const QString &type,
                      QString *error = nullptr);

// --- copied parameters on the clipboard ---------------------------------------

// Whether text is worth parsing as copied parameters: below the size cap
// and starting with "<" after blanks.
bool mayBeParameterClipboard(const QString &text);
// Parses text (with namespace processing) into holder; true when its root
// is `device_description`. params (when given) gets the root's `param`
// children that have a `name`, in order; nameless ones are skipped with a
// debug line.
bool parseParameterClipboard(const QString &text, QDomDocument &holder,
                             QList<QDomElement> *params = nullptr);
// The clipboard text of copied parameters (the shared writer's parameter
// clipboard form, indent 1).
QString parameterClipboardText(const QList<QDomElement> &params);

// --- order and templates ------------------------------------------------------

// The natural order of parameter rows: -1, 0 or 1. Numbers compare by value
// at the start of the texts and where both go on with a digit (when the
// whole rest of each is a number); letters compare without regard to case.
int naturalCompare(QStringView a, QStringView b);

// The template names of dir: the base names (up to the first dot) of the
// plain files whose names end in ".xml" in any letter case, each once,
// sorted ignoring case (a name starting with a dot has none and is left
// out). Empty when dir does not exist.
QStringList templateNames(const QString &dir);

} // namespace typeforge
