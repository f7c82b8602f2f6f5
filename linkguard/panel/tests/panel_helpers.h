#pragma once
// What the driver-status panel tests share: files in and out, the names of
// a process list, and a host whose open module is number 2.

#include "sdk/interfaces.h"

#include <QByteArray>
#include <QFile>
#include "widgets/inputs/processlistbox.h"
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

inline QStringList listed(const zelk::ProcessListBox *list)
{
    return list->texts();
}

class Host final : public DialogCallbacks
{
public:
    int currentFileAcq() override { return 2; }
};

} // namespace panelhelpers
