/*
 * Fills each cell of the input list from a device input and checks the cells the user sees, column
 * by column. Each fillCell writes its text through setCell, taking shared, once-made texts for
 * periods, letters and joined state lists that many rows repeat. The checks read cell text through
 * the rowterms helpers, and ColumnManager::remembered keeps a term's answer in the RowMemo while
 * that memo holds the row being checked, so paired columns work it out once. Document managers
 * look up instance types and parameter descriptions in the device-model documents. The three
 * numeric columns share a ResolveMemo, so one resolve serves all three cells of a row.
 */
#include "columnmanagers.h"
#include "inwatch/logging.h"

#include "inwatch/records/cinput.h"
#include "config_alarm_utilities/document.h"
#include "config_alarm_utilities/modules/latin1text.h"
#include "sdk/interfaces.h"
#include "mylistviewitem.h"

#include <QDebug>
#include <QTreeWidgetItem>

#include <array>
#include <cmath>

namespace inwatch {

namespace {

// Every check reads cells through this; the CellText is read as a QString with * or ->.
CellText textOf(const QTreeWidgetItem *row, int column)
{
    return CellText(row, column);
}

using zelk::setCell;

// 1: s is plain ASCII and, folded to word's case (upper: up, else lower),
// equals word; 0: plain ASCII and not equal; -1: not plain ASCII.
int asciiFoldedEquals(const QString &s, QLatin1String word, bool up)
{
    // Folds only ASCII letters, so the answer matches QString's own case folding only for plain
    // ASCII text; -1 tells the caller to fall back to it.
    const qsizetype n = s.size();
    const QChar *c = s.constData();
    bool same = n == word.size();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t u = c[i].unicode();
        if (u >= 0x80)
            return -1;
        // After a mismatch the loop keeps scanning only to find a character at or above 0x80. So
        // "Ok" against "ALARM" gives 0, but "Äl" gives -1.
        if (!same)
            continue;
        if (up && u >= u'a' && u <= u'z')
            u = char16_t(u - 32);
        else if (!up && u >= u'A' && u <= u'Z')
            u = char16_t(u + 32);
        // word[i] is read only while same is true, which needs n == word.size(), so the index
        // stays in range.
        same = u == word[i].unicode();
    }
    return same ? 1 : 0;
}

// s.toUpper() == word (word upper case) without building the upper-cased
// copy when s is plain ASCII.
bool upperEquals(const QString &s, QLatin1String word)
{
    // Example: "alarm" folds to "ALARM" and gives 1; "Älarm" gives -1 and is compared through
    // toUpper().
    const int ascii = asciiFoldedEquals(s, word, true);
    return ascii >= 0 ? ascii == 1 : s.toUpper() == word;
}

// s.toLower() == word (word lower case), likewise.
bool lowerEquals(const QString &s, QLatin1String word)
{
    const int ascii = asciiFoldedEquals(s, word, false);
    return ascii >= 0 ? ascii == 1 : s.toLower() == word;
}

QString emptyText()
{
    return QStringLiteral("");
}

// Numbers and periods in tenths a module repeats on many rows take texts
// made once and shared by the rows (the list is a widget: GUI thread only).
constexpr int kSharedNumbers = 4097;

QString numberText(int n)
{
    return zelk::sharedNumberText(n);
}

// rowterms::periodText(double(seconds)); seconds are kept in tenths.
QString periodCellText(float seconds)
{
    // Example: 2.5 gives 25 tenths, which is below 4097, and float(2.5) equals the input, so
    // texts[25] is made once by periodText and then shared. A value such as 0.05 is not an exact
    // tenth and gets its own text. Negative values (including -0.0), NaN and values of 409.7 s or
    // more also bypass the table.
    const double tenths = std::nearbyint(double(seconds) * 10.0);
    if (std::signbit(seconds) || !(tenths < kSharedNumbers) || float(tenths / 10.0) != seconds)
        return rowterms::periodText(double(seconds));
    // Built once and kept for the life of the program; the widget's single GUI thread is what
    // keeps it unlocked.
    static std::array<QString, kSharedNumbers> texts;
    QString &text = texts[size_t(tenths)];
    // A null slot has not been made yet; periodText never returns a null string, so a slot is made
    // at most once.
    if (text.isNull())
        text = rowterms::periodText(double(seconds));
    return text;
}

// QString(letter); the texts of ASCII letters (the driver types a module
// repeats on every numeric row) are made once and shared by the rows.
QString letterText(QChar letter)
{
    // Only code points below 128 have a slot; any other letter gets a fresh string each time.
    if (letter.unicode() >= 128)
        return QString(letter);
    static std::array<QString, 128> texts;
    QString &text = texts[letter.unicode()];
    if (text.isNull())
        text = QString(letter);
    return text;
}

bool isDiscreteOrAnalogueInput(const cInput &in)
{
    // Types 1 and 2 are the ones ColumnManager_Type shows as "Discrete" and "Analogue".
    return in.type == 1 || in.type == 2;
}

} // namespace

// ---------------------------------------------------------------------------
// Shared terms

namespace rowterms {

bool isDiscreteOrAnalogue(const QTreeWidgetItem *row)
{
    // Case-insensitive, so an edited "analogue" counts as well.
    const CellText t = textOf(row, ColType);
    return upperEquals(*t, QLatin1String("ANALOGUE")) || upperEquals(*t, QLatin1String("DISCRETE"));
}

bool isInstanceRow(const QTreeWidgetItem *row)
{
    return !textOf(row, ColInstance)->isEmpty();
}

// An empty cell reads as 0, so "no value" passes every check that only rejects negatives.
int cellInt(const QTreeWidgetItem *row, int column)
{
    const CellText text = textOf(row, column);
    if (text->isEmpty())
        return 0;  // most cells are empty
    // Plain decimal texts are read without the number parser.
    qint64 plain = 0;
    // Texts plainInteger does not accept go to QString::toInt, which gives 0 for anything that is
    // not an integer.
    return zelk::plainInteger(QStringView(*text), plain) ? int(plain) : text->toInt();
}

double cellNumber(const QTreeWidgetItem *row, int column)
{
    const CellText text = textOf(row, column);
    return text->isEmpty() ? 0.0 : text->toDouble();
}

// The sign (-1, 0, 1) of cellNumber(row, column); plain decimal texts are
// read without the full number parser.
int cellSign(const QTreeWidgetItem *row, int column)
{
    const CellText text = textOf(row, column);
    const qsizetype size = text->size();
    if (size == 0)
        return 0;
    if (size <= 20) {  // too short to overflow or underflow
        const QChar *c = text->constData();
        const bool negative = c[0] == QLatin1Char('-');
        bool digit = false, nonZero = false, point = false, plain = true;
        for (qsizetype i = negative ? 1 : 0; i < size && plain; ++i) {
            const char16_t u = c[i].unicode();
            if (u >= u'0' && u <= u'9') {
                digit = true;
                nonZero = nonZero || u != u'0';
            } else if (u == u'.' && !point) {
                point = true;
            } else {
                plain = false;
            }
        }
        if (plain && digit)
            return nonZero ? (negative ? -1 : 1) : 0;
    }
    const double value = text->toDouble();
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

bool chatterNegative(const QTreeWidgetItem *row)
{
    // Used only for the debug line that both chatter columns log before their check.
    return cellSign(row, ColChatterPeriod) < 0 || cellInt(row, ColChatterThreshold) < 0;
}

bool chatterFails(const QTreeWidgetItem *row)
{
    const int period = cellSign(row, ColChatterPeriod);
    const int threshold = cellInt(row, ColChatterThreshold);
    // Example: period "2.5" with threshold "3" passes; "0" with "0" passes; "2.5" with an empty
    // threshold fails, because the threshold reads as 0.
    if (period < 0 || threshold < 0)
        return true;
    // Both 0: no chatter filter; both positive: a filter. One alone is not.
    return (period == 0) != (threshold == 0);
}

bool pulseFails(const QTreeWidgetItem *row)
{
    // Only the period's sign matters: it is negative (fails), positive (the edge must be
    // "positive" or "negative" in any case), or zero or empty (the edge must be empty).
    const int period = cellSign(row, ColPulsePeriod);
    const CellText edge = textOf(row, ColPulseEdge);
    if (period < 0)
        return true;
    if (period > 0)
        return !lowerEquals(*edge, QLatin1String("negative"))
            && !lowerEquals(*edge, QLatin1String("positive"));
    return !edge->isEmpty();
}

QString periodText(double seconds)
{
    // Fixed notation with one decimal, so 3 seconds shows as "3.0".
    return QString::number(seconds, 'f', 1);
}

} // namespace rowterms

using namespace rowterms;

// ---------------------------------------------------------------------------
// Base classes

ColumnManager::ColumnManager(int col, ColumnManagerCallback *cb)
    : InputColumnManagerOf(col, cb, ColValid)
{
}

ColumnManager::~ColumnManager() = default;

// While the memo does not hold row, term runs on every call. Otherwise a slot at -1 is filled with
// 1 or 0 on first use, so both columns of the chatter or pulse pair share one evaluation per row
// check.
bool ColumnManager::remembered(const QTreeWidgetItem *row, signed char RowMemo::*slot,
                               bool (*term)(const QTreeWidgetItem *)) const
{
    RowMemo *memo = memoFor(row);
    if (!memo)
        return term(row);
    if (memo->*slot < 0)
        memo->*slot = term(row) ? 1 : 0;
    return memo->*slot == 1;
}

bool ColumnManager::discreteOrAnalogue(const QTreeWidgetItem *row) const
{
    return remembered(row, &RowMemo::discreteOrAnalogue, &isDiscreteOrAnalogue);
}

bool ColumnManager::instanceRow(const QTreeWidgetItem *row) const
{
    return remembered(row, &RowMemo::instanceRow, &isInstanceRow);
}

bool ColumnManager::memoChatterFails(const QTreeWidgetItem *row) const
{
    return remembered(row, &RowMemo::chatterFails, &chatterFails);
}

bool ColumnManager::memoPulseFails(const QTreeWidgetItem *row) const
{
    return remembered(row, &RowMemo::pulseFails, &pulseFails);
}

QString DocumentColumnManager::instanceType(QTreeWidgetItem *row) const
{
    // The type comes from the memo when a prepared fill or an earlier check of this row stored it.
    // An empty result is remembered as well, so an unknown instance is looked up only once per
    // check.
    RowMemo *memo = memoFor(row);
    if (memo && memo->typeKnown)
        return memo->instanceType;
    Document_Instances *inst = documents ? documents->instances() : nullptr;
    const QString type = inst ? inst->typeOfInstance(*textOf(row, ColInstance)) : QString();
    if (memo) {
        memo->instanceType = type;
        memo->typeKnown = true;
    }
    return type;
}

void RuleColumnManager::checkCell(QTreeWidgetItem *row)
{
    // The quiet check used for pasted rows: it only marks the row.
    if (fails(row))
        markRowInvalid(row);
}

void RuleColumnManager::validateCell(QTreeWidgetItem *row)
{
    // The reporting check: it sends the column's message through the callback.
    if (fails(row))
        reportInvalid(row, m_message);
}

// ---------------------------------------------------------------------------
// 1 to 3 instance source

void InstanceColumnManager::checkCell(QTreeWidgetItem *row)
{
    if (failures(row) > 0)
        markRowInvalid(row);
}

void InstanceColumnManager::validateCell(QTreeWidgetItem *row)
{
    // Reports once per failed test, so the device-type column can report the same message twice
    // for one row.
    for (int n = failures(row); n > 0; --n)
        reportInvalid(row, m_message);
}

bool InstanceColumnManager::isInapplicable(QTreeWidgetItem *row)
{
    // Columns 1 to 3 apply only where column 1 holds an instance name.
    return !isInstanceRow(row);
}

ColumnManager_SourceInstance::ColumnManager_SourceInstance(ColumnManagerCallback *cb)
    : InstanceColumnManager(ColInstance, cb, QStringLiteral("Instance Name NOT VALID"))
{
}

void ColumnManager_SourceInstance::fillCell(const cInput &in, QTreeWidgetItem *row)
{
    // Inputs without an instance source leave column 1 empty, which is what makes isInstanceRow
    // false for their rows.
    setCell(row, ColInstance, in.instanceSource ? in.instance : emptyText());
}

int ColumnManager_SourceInstance::failures(QTreeWidgetItem *row) const
{
    // Fails only on discrete or analogue instance rows whose instance has no type, either because
    // the instance is not listed or because no instance list is loaded.
    return discreteOrAnalogue(row) && instanceRow(row) && instanceType(row).isEmpty() ? 1 : 0;
}

ColumnManager_SourceDeviceType::ColumnManager_SourceDeviceType(ColumnManagerCallback *cb)
    : InstanceColumnManager(ColDeviceType, cb, QStringLiteral("Device Type NOT VALID"))
{
}

void ColumnManager_SourceDeviceType::fillCell(const cInput &in, QTreeWidgetItem *row)
{
    setCell(row, ColDeviceType, in.instanceSource ? in.deviceType : emptyText());
}

int ColumnManager_SourceDeviceType::failures(QTreeWidgetItem *row) const
{
    if (!discreteOrAnalogue(row))
        return 0;
    if (instanceRow(row)) {
        // Two tests: the instance has a type, and it is the cell's.
        const QString type = instanceType(row);
        // Example: with type "ABC", cell "ABC" gives 0 and cell "abc" gives 1, since the
        // comparison is exact. An unknown type next to a filled cell gives 2.
        return (type.isEmpty() ? 1 : 0) + (type != *textOf(row, ColDeviceType) ? 1 : 0);
    }
    // A row without an instance must leave both device type and parameter empty.
    return (!textOf(row, ColDeviceType)->isEmpty() || !textOf(row, ColParameter)->isEmpty()) ? 1 : 0;
}

ColumnManager_SourceParameter::ColumnManager_SourceParameter(ColumnManagerCallback *cb)
    : InstanceColumnManager(ColParameter, cb, QStringLiteral("Parameter NOT VALID"))
{
}

void ColumnManager_SourceParameter::fillCell(const cInput &in, QTreeWidgetItem *row)
{
    setCell(row, ColParameter, in.instanceSource ? in.parameter : emptyText());
}

int ColumnManager_SourceParameter::failures(QTreeWidgetItem *row) const
{
    if (!discreteOrAnalogue(row))
        return 0;
    if (!instanceRow(row))
        return !textOf(row, ColDeviceType)->isEmpty() || !textOf(row, ColParameter)->isEmpty() ? 1 : 0;
    const QString type = instanceType(row);
    if (type.isEmpty())
        return 1;
    // A prepared fill may already hold this answer, which skips the description lookup.
    if (const RowMemo *memo = memoFor(row); memo && memo->parameterFails >= 0)
        return memo->parameterFails;
    DocumentSet_DeviceDescription *set = documents ? documents->deviceDescriptions() : nullptr;
    const Document_DeviceDescription *desc = set ? set->get(type) : nullptr;
    // A missing description fails; otherwise only a checkParam result of 2 passes.
    return !desc || desc->checkParam(*textOf(row, ColParameter)) != 2 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// 4 Input Type

ColumnManager_Type::ColumnManager_Type(ColumnManagerCallback *cb)
    : RuleColumnManager(ColType, cb, QStringLiteral("Type NOT VALID"))
{
}

void ColumnManager_Type::fillCell(const cInput &in, QTreeWidgetItem *row)
{
    // Any other type leaves the cell empty, which ColumnManager_Type::fails rejects.
    switch (in.type) {
    case 0: setCell(row, ColType, QStringLiteral("Alarm Input")); break;
    case 1: setCell(row, ColType, QStringLiteral("Discrete")); break;
    case 2: setCell(row, ColType, QStringLiteral("Analogue")); break;
    default: break;
    }
}

bool ColumnManager_Type::fails(QTreeWidgetItem *row) const
{
    return textOf(row, ColType)->isEmpty();
}

// ---------------------------------------------------------------------------
// 5 Signal On Alarm/OK

ColumnManager_SignalOn::ColumnManager_SignalOn(ColumnManagerCallback *cb)
    : RuleColumnManager(ColSignalOn, cb, QStringLiteral("Trigger on NOT VALID"))
{
}

void ColumnManager_SignalOn::fillCell(const cInput &in, QTreeWidgetItem *row)
{
    // Alarm inputs leave this cell empty; their rows are not checked here.
    if (!isDiscreteOrAnalogueInput(in))
        return;
    if (in.signalOn == 0)
        setCell(row, ColSignalOn, QStringLiteral("Alarm"));
    else if (in.signalOn == 1)
        setCell(row, ColSignalOn, QStringLiteral("OK"));
}

bool ColumnManager_SignalOn::fails(QTreeWidgetItem *row) const
{
    if (!discreteOrAnalogue(row))
        return false;
    const CellText s = textOf(row, ColSignalOn);
    return !upperEquals(*s, QLatin1String("ALARM")) && !upperEquals(*s, QLatin1String("OK"));
}

// ---------------------------------------------------------------------------
// 6 State List

ColumnManager_StateList::ColumnManager_StateList(ColumnManagerCallback *cb)
    : RuleColumnManager(ColStateList, cb, QStringLiteral("State List NOT VALID"))
{
}

void ColumnManager_StateList::fillCell(const cInput &in, QTreeWidgetItem *row)
{
    // Example: no states join to an empty cell (which the check rejects on discrete and analogue
    // rows); one state is used as it is; two or more go through the shared cache.
    if (!isDiscreteOrAnalogueInput(in) || (in.signalOn != 0 && in.signalOn != 1))
        return;
    if (in.states.size() < 2)
        setCell(row, ColStateList, in.states.isEmpty() ? in.states.join(QLatin1Char(','))
                                                       : in.states.constFirst());
    else
        setCell(row, ColStateList, joinedText(in.states));
}

const QString &ColumnManager_StateList::joinedText(const QStringList &states)
{
    // A list held here stays alive, so no other list takes its address.
    // The address is mixed into a slot: lists lie apart by their sizes, so
    // its low bits alone would pick a few slots only.
    static_assert(std::tuple_size_v<decltype(m_joined)> == 256);
    // The address is shifted right by four, multiplied by the 64-bit constant, and its top eight
    // bits pick one of 256 slots. A different list landing on the same slot replaces the old one.
    const auto at = quint64(quintptr(states.constData()) >> 4) * 0x9E3779B97F4A7C15ull;
    Joined &joined = m_joined[size_t(at >> 56)];
    // isSharedWith holds only when both lists share the same data, so a slot's text is reused only
    // for the very list it was joined from.
    if (!joined.states.isSharedWith(states)) {
        joined.text = states.join(QLatin1Char(','));
        joined.states = states;
    }
    return joined.text;
}

bool ColumnManager_StateList::fails(QTreeWidgetItem *row) const
{
    return discreteOrAnalogue(row) && textOf(row, ColStateList)->isEmpty();
}

// ---------------------------------------------------------------------------
// 7 Holdoff Period

ColumnManager_Holdoff::ColumnManager_Holdoff(ColumnManagerCallback *cb)
    : RuleColumnManager(ColHoldoff, cb, QStringLiteral("Holdoff Period NOT VALID"))
{
}

void ColumnManager_Holdoff::fillCell(const cInput &in, QTreeWidgetItem *row)
{
    // A zero holdoff leaves the cell empty, and an empty cell reads as 0 and passes.
    if (in.holdoff != 0)
        setCell(row, ColHoldoff, periodCellText(in.holdoff));
}

bool ColumnManager_Holdoff::fails(QTreeWidgetItem *row) const
{
    // Fails only when the cell reads as a negative integer through cellInt.
    return cellInt(row, ColHoldoff) < 0;
}

// ---------------------------------------------------------------------------
// 8, 9 Chatter

ColumnManager_ChatterPeriod::ColumnManager_ChatterPeriod(ColumnManagerCallback *cb)
    : RuleColumnManager(ColChatterPeriod, cb, QStringLiteral("Chatter Period/Threshold NOT VALID"))
{
}

void ColumnManager_ChatterPeriod::fillCell(const cInput &in, QTreeWidgetItem *row)
{
    // With chatter off both cells stay empty, read as 0 and 0, and pass chatterFails.
    if (in.chatterOn)
        setCell(row, ColChatterPeriod, periodCellText(in.chatterPeriod));
}

void ColumnManager_ChatterPeriod::checkCell(QTreeWidgetItem *row)
{
    // The log line is only a trace; marking still depends on fails().
    if (chatterNegative(row))
        qCDebug(lcInwatch) << "ZELK Acq :Both chat freq and period < 0 ";
    RuleColumnManager::checkCell(row);
}

bool ColumnManager_ChatterPeriod::fails(QTreeWidgetItem *row) const
{
    return memoChatterFails(row);
}

ColumnManager_ChatterThreshold::ColumnManager_ChatterThreshold(ColumnManagerCallback *cb)
    : RuleColumnManager(ColChatterThreshold, cb,
                        QStringLiteral("Chatter Period/Threshold NOT VALID"))
{
}

void ColumnManager_ChatterThreshold::fillCell(const cInput &in, QTreeWidgetItem *row)
{
    // Leaving the cell empty when chatter is off keeps this column paired with an empty period.
    if (in.chatterOn)
        setCell(row, ColChatterThreshold, numberText(in.chatterThreshold));
}

void ColumnManager_ChatterThreshold::checkCell(QTreeWidgetItem *row)
{
    if (chatterNegative(row))
        qCDebug(lcInwatch) << "ZELK Acq :Both chat freq and period < 0 ";
    RuleColumnManager::checkCell(row);
}

bool ColumnManager_ChatterThreshold::fails(QTreeWidgetItem *row) const
{
    return memoChatterFails(row);
}

// ---------------------------------------------------------------------------
// 10, 11 Pulse stretch

ColumnManager_PulsePeriod::ColumnManager_PulsePeriod(ColumnManagerCallback *cb)
    : RuleColumnManager(ColPulsePeriod, cb, QStringLiteral("Pulse Period/Edge NOT VALID"))
{
}

void ColumnManager_PulsePeriod::fillCell(const cInput &in, QTreeWidgetItem *row)
{
    // With pulse stretch off, period and edge both stay empty, which pulseFails accepts.
    if (in.pulseOn)
        setCell(row, ColPulsePeriod, periodCellText(in.pulsePeriod));
}

bool ColumnManager_PulsePeriod::fails(QTreeWidgetItem *row) const
{
    return memoPulseFails(row);
}

ColumnManager_PulseEdge::ColumnManager_PulseEdge(ColumnManagerCallback *cb)
    : RuleColumnManager(ColPulseEdge, cb, QStringLiteral("Pulse Period/Edge NOT VALID"))
{
}

void ColumnManager_PulseEdge::fillCell(const cInput &in, QTreeWidgetItem *row)
{
    // Writes lower-case words, which the check accepts in any case.
    if (in.pulseOn)
        setCell(row, ColPulseEdge, in.pulseEdge ? QStringLiteral("positive")
                                                : QStringLiteral("negative"));
}

bool ColumnManager_PulseEdge::fails(QTreeWidgetItem *row) const
{
    return memoPulseFails(row);
}

// ---------------------------------------------------------------------------
// 13 to 15 numeric source

void NumericSourceColumnManager::checkCell(QTreeWidgetItem *row)
{
    // The quiet check tests every row without an instance, whatever its input type.
    if (!instanceRow(row) && cellFails(row))
        markRowInvalid(row);
}

void NumericSourceColumnManager::validateCell(QTreeWidgetItem *row)
{
    // The reporting check also needs a discrete or analogue type before it reports.
    if (!instanceRow(row) && discreteOrAnalogue(row) && cellFails(row))
        reportInvalid(row, m_message);
}

bool NumericSourceColumnManager::isInapplicable(QTreeWidgetItem *row)
{
    // The reverse of InstanceColumnManager: these columns apply only to rows without an instance.
    return isInstanceRow(row);
}

const NumericSourceColumnManager::Resolved *
NumericSourceColumnManager::resolved(const cInput &in) const
{
    // Order of lookup: a taken memo's known result, then this memo's own, then a fresh resolve.
    // With an inactive or absent memo each call resolves again into m_own, which the next call
    // overwrites.
    ResolveMemo *memo = m_memo && m_memo->active ? m_memo : nullptr;
    if (memo && memo->taken && memo->taken->known)
        return memo->taken->ok ? &memo->taken->resolved : nullptr;
    if (memo && memo->known)
        return memo->ok ? &memo->resolved : nullptr;
    Resolved &out = memo ? memo->resolved : m_own;
    Document_Instances *inst = documents ? documents->instances() : nullptr;
    // A missing instance list or a failed resolve gives null, and each caller shows an empty cell.
    const bool ok = inst
        && inst->resolveDriverSlot(documents, in.instance, in.parameter, out.device, out.slot,
                                   out.driverType);
    if (memo) {
        memo->ok = ok;
        memo->known = true;
    }
    return ok ? &out : nullptr;
}

ColumnManager_SourceType::ColumnManager_SourceType(ColumnManagerCallback *cb)
    : NumericSourceColumnManager(ColDrvType, cb, QStringLiteral("Source Type NOT VALID"))
{
}

void ColumnManager_SourceType::fillCell(const cInput &in, QTreeWidgetItem *row)
{
    // Example: an instance input whose resolve fails gets an empty cell; a direct input with
    // driver type 'R' gets the shared text "R".
    if (in.instanceSource) {
        const Resolved *r = resolved(in);
        setCell(row, ColDrvType, r ? r->driverType : emptyText());
        return;
    }
    setCell(row, ColDrvType, in.driverType.isNull() ? emptyText() : letterText(in.driverType));
}

bool ColumnManager_SourceType::cellFails(QTreeWidgetItem *row) const
{
    const CellText t = textOf(row, ColDrvType);
    // The comparison is case-sensitive: only "I", "R" and "G" pass, so "r" or an empty cell fails.
    return *t != QLatin1String("I") && *t != QLatin1String("R") && *t != QLatin1String("G");
}

ColumnManager_SourceDevNo::ColumnManager_SourceDevNo(ColumnManagerCallback *cb)
    : NumericSourceColumnManager(ColDevNo, cb, QStringLiteral("Source Device Number NOT VALID"))
{
}

void ColumnManager_SourceDevNo::fillCell(const cInput &in, QTreeWidgetItem *row)
{
    if (in.instanceSource) {
        const Resolved *r = resolved(in);
        // A resolved device of -1 is shown as an empty cell rather than "-1".
        setCell(row, ColDevNo, r && r->device != -1 ? numberText(r->device) : emptyText());
        return;
    }
    setCell(row, ColDevNo, numberText(in.device));
}

bool ColumnManager_SourceDevNo::cellFails(QTreeWidgetItem *row) const
{
    const int v = cellInt(row, ColDevNo);
    // An empty cell reads as 0 and so fails the range of 1 to 999.
    return v < 1 || v > 999;
}

ColumnManager_SourceSlotNo::ColumnManager_SourceSlotNo(ColumnManagerCallback *cb)
    : NumericSourceColumnManager(ColSlotNo, cb, QStringLiteral("Source Slot No. NOT VALID"))
{
}

void ColumnManager_SourceSlotNo::fillCell(const cInput &in, QTreeWidgetItem *row)
{
    if (in.instanceSource) {
        const Resolved *r = resolved(in);
        setCell(row, ColSlotNo, r ? numberText(r->slot) : emptyText());
        return;
    }
    setCell(row, ColSlotNo, numberText(in.slot));
}

bool ColumnManager_SourceSlotNo::cellFails(QTreeWidgetItem *row) const
{
    const int v = cellInt(row, ColSlotNo);
    // Valid slots run from 1 to 4096; an empty cell fails in the same way.
    return v < 1 || v > 4096;
}

} // namespace inwatch
