// The table editor's rows as the server packs them (one value per row, the
// read through the SQL drivers): any bytes unpacked for a few columns.
// Byte 0: the number of columns (1-16); then one byte per column (bit 0: a
// number or date written plain, bit 1: binary, bit 2: a date); the rest the
// packed value. The row holds exactly one cell per column, only a binary
// column gives bytes, only a date column a zero date, every cell's bytes
// come from the input, and the row reads back as it was written.

#include "logvault/editing/tabledata.h"

#include "fuzz/fuzz_check.h"

#include <vector>

using namespace logvault;
using zelk::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t columns = size_t(data[0] % 16) + 1;
    if (size < 1 + columns)
        return 0;
    TableData table;
    for (size_t i = 0; i < columns; ++i) {
        TableColumn c;
        c.plain = (data[1 + i] & 1) != 0;
        c.binary = (data[1 + i] & 2) != 0;
        c.dateTime = (data[1 + i] & 4) != 0;
        table.columns.append(c);
    }
    const QByteArray packed(reinterpret_cast<const char *>(data) + 1 + columns, qsizetype(size - 1 - columns));

    const QByteArray row = table.unpack(packed);
    const std::vector<TableCell> cells = TableData::decode(row);
    check(cells.size() == columns, "one cell per column");
    std::vector<CellBytes> again(columns);
    for (size_t i = 0; i < columns; ++i) {
        const TableColumn &c = table.columns.at(qsizetype(i));
        const TableCell &cell = cells[i];
        check(cell.kind != TableCell::Bytes || c.binary, "bytes only from a binary column");
        check(cell.kind != TableCell::Text || !c.binary, "text only from a text column");
        check(cell.kind != TableCell::ZeroDate || (c.dateTime && !c.binary), "a zero date only in a date column");
        if (cell.kind == TableCell::Text || cell.kind == TableCell::Bytes) {
            check(cell.data.size() <= packed.size() && (cell.data.isEmpty() || packed.contains(cell.data)),
                  "a cell's bytes come from the input");
            again[i] = CellBytes{cell.data.constData(), cell.data.size()};
        } else if (cell.kind == TableCell::ZeroDate) {
            again[i] = CellBytes{"0000-00-00", 10};
        }
    }
    check(TableData::encode(cells) == row, "the row reads back as written");
    check(table.fromCells(again.data()) == row, "the same row from its cells");
    return 0;
}
