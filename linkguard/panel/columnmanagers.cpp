/*
 * Implements the list's per-column managers. Each one fills its cell from an input; checkCell
 * quietly marks the row invalid, validateCell reports a message, and isInapplicable says whether
 * the column applies to the row. The instance, device type and workstations managers look values
 * up in the documents they were handed, which may be null, in which case the helpers give empty
 * text and lookups fail. A row counts as an instance row when its instance cell is non-empty, and
 * that test steers which checks and columns apply.
 */
#include "columnmanagers.h"

#include "linkguard/records/alarmtypes.h"
#include "linkguard/records/cells.h"

#include "config_alarm_utilities/document.h"
#include "config_alarm_utilities/modules/latin1text.h"
#include "sdk/interfaces.h"
#include "widgets/inputs/inputrow.h"

namespace linkguard {

namespace {

using zelk::CellText;
using zelk::setCell;

bool isEmptyCell(const QTreeWidgetItem *row, int column)
{
    return CellText(row, column)->isEmpty();
}

bool isInstanceRow(const QTreeWidgetItem *row)
{
    return !isEmptyCell(row, ColInstance);
}

// A pasted numeric row's number cell outside low..high (text without a
// leading integer counts 0).
bool outOfRangeOnPaste(const QTreeWidgetItem *row, int column, int low, int high)
{
    // An instance row is never out of range, whatever its number cell holds. Example: a pasted
    // numeric row with Slot No. "5000" gives n=5000 > 4096 and fails, and "abc" gives 0 < 1 and
    // fails.
    if (isInstanceRow(row))
        return false;
    const int n = zelk::leadingInteger(*CellText(row, column));
    return n < low || n > high;
}

QString instanceTypeOf(IGetDocuments *documents, const QString &instance)
{
    // Null documents or a missing instance list give an empty type, which callers treat as an
    // unknown instance.
    Document_Instances *list = documents ? documents->instances() : nullptr;
    return list ? list->typeOfInstance(instance) : QString();
}

} // namespace

QString launchWorkstations(IGetDocuments *documents, const QString &driverName, int driverNumber)
{
    Document_Launch *launch = documents ? documents->launch() : nullptr;
    WorkstationList list;
    // Without a launch list, the workstation list stays as it was constructed, and its text is
    // returned unchanged.
    if (launch)
        launch->workstationsOf(driverName, zelk::sharedNumberText(driverNumber), list);
    return list.toString();
}

// 1 Instance ----------------------------------------------------------------

ColumnManager_SourceInstance::ColumnManager_SourceInstance(ColumnManagerCallback *cb)
    : DocumentColumnManager(ColInstance, cb, ColValid)
{
}

void ColumnManager_SourceInstance::fillCell(const cInput &in, QTreeWidgetItem *row)
{
    // A numeric input gets an empty instance cell, and that is what later makes isInstanceRow
    // false for the row.
    setCell(row, column, in.instanceMode ? in.instance : QStringLiteral(""));
}

bool ColumnManager_SourceInstance::fails(QTreeWidgetItem *row) const
{
    const CellText text(row, column);
    // An empty instance never fails. A non-empty one fails when the documents give it no type,
    // which includes the case where no documents were handed over.
    return !text->isEmpty() && instanceTypeOf(documents, *text).isEmpty();
}

void ColumnManager_SourceInstance::checkCell(QTreeWidgetItem *row)
{
    if (fails(row))
        markRowInvalid(row);
}

void ColumnManager_SourceInstance::validateCell(QTreeWidgetItem *row)
{
    if (fails(row))
        reportInvalid(row, QStringLiteral("Instance Name NOT VALID"));
}

bool ColumnManager_SourceInstance::isInapplicable(QTreeWidgetItem *row)
{
    return !isInstanceRow(row);
}

// 2 Device Type -------------------------------------------------------------

ColumnManager_SourceDeviceType::ColumnManager_SourceDeviceType(ColumnManagerCallback *cb)
    : DocumentColumnManager(ColDeviceType, cb, ColValid)
{
}

void ColumnManager_SourceDeviceType::fillCell(const cInput &in, QTreeWidgetItem *row)
{
    setCell(row, column, in.instanceMode ? in.deviceType : QStringLiteral(""));
}

bool ColumnManager_SourceDeviceType::fails(QTreeWidgetItem *row) const
{
    const CellText type(row, column);
    // On a numeric row the type must be empty; on an instance row it must equal the type the
    // documents give. Example: a known type "X" against the cell "Y" fails, and an unknown
    // instance fails even when the type cell matches its empty type.
    if (!isInstanceRow(row))
        return !type->isEmpty();
    const QString known = instanceTypeOf(documents, *CellText(row, ColInstance));
    return known.isEmpty() || known != *type;
}

void ColumnManager_SourceDeviceType::checkCell(QTreeWidgetItem *row)
{
    if (fails(row))
        markRowInvalid(row);
}

void ColumnManager_SourceDeviceType::validateCell(QTreeWidgetItem *row)
{
    if (fails(row))
        reportInvalid(row, QStringLiteral("Device Type NOT VALID"));
}

bool ColumnManager_SourceDeviceType::isInapplicable(QTreeWidgetItem *)
{
    return true;
}

// 3 Resilience --------------------------------------------------------------

ColumnManager_ResilienceMode::ColumnManager_ResilienceMode(ColumnManagerCallback *cb)
    : ColumnManager(ColResilience, cb, ColValid)
{
}

void ColumnManager_ResilienceMode::fillCell(const cInput &in, QTreeWidgetItem *row)
{
    setCell(row, column, resilienceText(in.resilienceMode, in.resilienceCount));
}

void ColumnManager_ResilienceMode::checkCell(QTreeWidgetItem *row)
{
    // Only an empty cell fails; the text is not parsed, so any non-empty resilience text passes
    // both checks.
    if (isEmptyCell(row, column))
        markRowInvalid(row);
}

void ColumnManager_ResilienceMode::validateCell(QTreeWidgetItem *row)
{
    if (isEmptyCell(row, column))
        reportInvalid(row, QStringLiteral("Resilience Mode NOT VALID"));
}

// 4 Workstations ------------------------------------------------------------

ColumnManager_ResilienceWorkstations::ColumnManager_ResilienceWorkstations(
    ColumnManagerCallback *cb)
    : DocumentColumnManager(ColWorkstations, cb, ColValid)
{
}

void ColumnManager_ResilienceWorkstations::fillCell(const cInput &in, QTreeWidgetItem *row)
{
    // A by-name input takes its workstations from the launch list rather than from its own list,
    // so the documents must be handed over before such rows are filled.
    setCell(row, column, in.byName ? launchWorkstations(documents, in.driverName, in.driverNumber)
                                   : in.workstations.toString());
}

void ColumnManager_ResilienceWorkstations::checkCell(QTreeWidgetItem *row)
{
    if (isEmptyCell(row, column))
        markRowInvalid(row);
}

void ColumnManager_ResilienceWorkstations::validateCell(QTreeWidgetItem *row)
{
    if (isEmptyCell(row, column))
        reportInvalid(row, QStringLiteral("Resilience Workstations NOT VALID"));
}

bool ColumnManager_ResilienceWorkstations::isInapplicable(QTreeWidgetItem *row)
{
    return !isEmptyCell(row, ColDriverName);
}

// 5 Driver Name -------------------------------------------------------------

ColumnManager_ResilienceDriverName::ColumnManager_ResilienceDriverName(ColumnManagerCallback *cb)
    : ColumnManager(ColDriverName, cb, ColValid)
{
}

void ColumnManager_ResilienceDriverName::fillCell(const cInput &in, QTreeWidgetItem *row)
{
    // A numeric input gets an empty cell, and that emptiness is what makes the workstations column
    // applicable on the row.
    if (!in.byName) {
        setCell(row, column, QStringLiteral(""));
        return;
    }
    // A text of its own size: the driver name sits in a block of texts
    // read together, and appending to a copy of it would allocate as much
    // as its place in the block (Qt keeps the room before a text it grows).
    const QString number = zelk::sharedNumberText(in.driverNumber);
    QString text;
    text.reserve(in.driverName.size() + 1 + number.size());
    text.append(in.driverName).append(QLatin1Char(':')).append(number);
    setCell(row, column, text);
}

// 6 Alarm Type --------------------------------------------------------------

ColumnManager_AlarmType::ColumnManager_AlarmType(ColumnManagerCallback *cb)
    : ColumnManager(ColAlarmType, cb, ColValid)
{
}

void ColumnManager_AlarmType::fillCell(const cInput &in, QTreeWidgetItem *row)
{
    setCell(row, column, alarmTypeName(in.alarmFlags()));
}

void ColumnManager_AlarmType::checkCell(QTreeWidgetItem *row)
{
    if (!isAlarmTypePasteText(*CellText(row, column)))
        markRowInvalid(row);
}

void ColumnManager_AlarmType::validateCell(QTreeWidgetItem *row)
{
    if (!isAlarmTypeEditText(*CellText(row, column)))
        reportInvalid(row, QStringLiteral("Alarm Type NOT VALID"));
}

// 7 Dev No. -----------------------------------------------------------------

ColumnManager_SourceDevNo::ColumnManager_SourceDevNo(ColumnManagerCallback *cb)
    : ColumnManager(ColDevNo, cb, ColValid)
{
}

void ColumnManager_SourceDevNo::fillCell(const cInput &, QTreeWidgetItem *row)
{
    // Each row filled shows the text last set through setStatusDeviceNumber. Rows filled before a
    // later call keep the old text until they are refilled.
    setCell(row, column, m_statusDeviceText);
}

void ColumnManager_SourceDevNo::checkCell(QTreeWidgetItem *row)
{
    // A paste checks the range on numeric rows only, while an edit only requires a non-empty cell.
    // So "0" passes validateCell but fails checkCell.
    if (outOfRangeOnPaste(row, column, 1, 999))
        markRowInvalid(row);
}

void ColumnManager_SourceDevNo::validateCell(QTreeWidgetItem *row)
{
    if (isEmptyCell(row, column))
        reportInvalid(row, QStringLiteral("Source Device Number NOT VALID"));
}

bool ColumnManager_SourceDevNo::isInapplicable(QTreeWidgetItem *)
{
    return true;
}

// 8 Slot No. ----------------------------------------------------------------

ColumnManager_SourceSlotNo::ColumnManager_SourceSlotNo(ColumnManagerCallback *cb)
    : ColumnManager(ColSlotNo, cb, ColValid)
{
}

void ColumnManager_SourceSlotNo::fillCell(const cInput &in, QTreeWidgetItem *row)
{
    // The same driver number that the driver-name column appends after its colon.
    setCell(row, column, zelk::sharedNumberText(in.driverNumber));
}

void ColumnManager_SourceSlotNo::checkCell(QTreeWidgetItem *row)
{
    if (outOfRangeOnPaste(row, column, 1, 4096))
        markRowInvalid(row);
}

void ColumnManager_SourceSlotNo::validateCell(QTreeWidgetItem *row)
{
    if (isEmptyCell(row, column))
        reportInvalid(row, QStringLiteral("Source Slot No. NOT VALID"));
}

bool ColumnManager_SourceSlotNo::isInapplicable(QTreeWidgetItem *row)
{
    // The slot column applies exactly where the instance column does not.
    return isInstanceRow(row);
}

} // namespace linkguard
