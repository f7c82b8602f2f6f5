#pragma once
// What the driver-status panel tests share: files in and out, the names of
// a process list, and a host whose open module is number 2.

#include "sdk/interfaces.h"

#include <QByteArray>
#include <QFile>
#include <QListWidget>
#include <QString>
#include <QStringList>

namespace panelhelpers {

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QStringList listed(QListWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

class Host final : public DialogCallbacks
{
public:
    int currentFileAcq() override { return 2; }
};

} // namespace panelhelpers
