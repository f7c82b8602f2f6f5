#pragma once
// The texts of a table column, top to bottom (empty for a cell without an
// item): the panel tests compare tables by them.
#include "rosterbook/panel/instancescustomtable.h"

#include <QStringList>

inline QStringList column(const rosterbook::instancesCustomTable *table, int c)
{
    QStringList texts;
    for (int r = 0; r < table->rowCount(); ++r)
        texts << (table->item(r, c) ? table->item(r, c)->text() : QString());
    return texts;
}
