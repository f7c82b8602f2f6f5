/*
 * Implements the shared column-manager behaviour: cached number texts for the cells, marking and
 * reporting invalid cells, and the empty-cell check of the name and validity columns. checkCell
 * only marks the validity cell and this column's cell flag, while validateCell also reports to the
 * callback and clears the row's flag.
 */
#include "inputcolumns.h"

#include "inputrow.h"

#include <array>

namespace zelk {

namespace {
const QString kNotValid = QStringLiteral("NOT VALID");
}

QString sharedNumberText(int n)
{
    // 4097 slots cover 0..4096; any other number is formatted anew on each call.
    constexpr int kShared = 4097;
    if (n < 0 || n >= kShared)
        return QString::number(n);
    static std::array<QString, kShared> texts;
    QString &text = texts[size_t(n)];
    // A null slot has never been filled; a made text is never null, since it holds at least one
    // digit.
    if (text.isNull()) {
        // The digits written straight (a module of thousands of inputs
        // makes most of these once, each; QString::number goes through the
        // locale's formatting).
        char16_t digits[4];
        qsizetype at = 4;
        do {
            digits[--at] = char16_t(u'0' + n % 10);
            n /= 10;
        } while (n > 0);
        text = QString(reinterpret_cast<const QChar *>(digits + at), 4 - at);
    }
    return text;
}

InputColumnManager::InputColumnManager(int col, ColumnManagerCallback *cb, int valid)
    : column(col), callback(cb), validColumn(valid)
{
}

InputColumnManager::~InputColumnManager() = default;

bool InputColumnManager::isInapplicable(QTreeWidgetItem *)
{
    return false;
}

void InputColumnManager::setCellValid(QTreeWidgetItem *row, bool valid)
{
    // Rows that InputRow::from does not return get no cell flag.
    if (InputRow *item = InputRow::from(row))
        item->setCellValid(column, valid);
}

void InputColumnManager::markRowInvalid(QTreeWidgetItem *row)
{
    if (!row)
        return;
    setCell(row, validColumn, kNotValid);
    setCellValid(row, false);
}

void InputColumnManager::reportInvalid(QTreeWidgetItem *row, const QString &message)
{
    if (!row)
        return;
    markRowInvalid(row);
    // The message is displayed only when there is a callback and it does not keep the message for
    // later.
    if (callback && !callback->keepMessage(message))
        callback->displayMessage(message);
    if (InputRow *item = InputRow::from(row))
        item->setRowValid(false);
}

EmptyCellColumnManager::EmptyCellColumnManager(int col, ColumnManagerCallback *cb, int valid,
                                               QString message)
    : InputColumnManager(col, cb, valid), m_message(std::move(message))
{
}

void EmptyCellColumnManager::checkCell(QTreeWidgetItem *row)
{
    if (row && CellText(row, column)->isEmpty())
        markRowInvalid(row);
}

void EmptyCellColumnManager::validateCell(QTreeWidgetItem *row)
{
    if (row && CellText(row, column)->isEmpty())
        reportInvalid(row, m_message);
}

ColumnManager_Name::ColumnManager_Name(ColumnManagerCallback *cb, int col, int valid)
    : EmptyCellColumnManager(col, cb, valid, QStringLiteral("Name NOT VALID"))
{
}

ColumnManager_Valid::ColumnManager_Valid(ColumnManagerCallback *cb, int col)
    : EmptyCellColumnManager(col, cb, col, QStringLiteral("Validity NOT VALID"))
{
}

} // namespace zelk
