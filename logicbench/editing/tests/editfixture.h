#pragma once
// A process registry read from text, and the process file written from it.

#include "logicbench/records/procfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace editfixture {

struct Registry
{
    explicit Registry(const QByteArray &text = QByteArray())
    {
        logicbench::readProcessText(registry, text);
    }

    // The file the writer makes now, as text.
    QByteArray written()
    {
        const QString path = dir.filePath(QStringLiteral("proc_def.cfg"));
        if (!logicbench::saveProcesses(registry, path))
            return QByteArray("<save failed>");
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<read failed>");
    }

    // The section of one process in the written file (header included).
    QByteArray section(const QString &name)
    {
        const QByteArray all = written();
        const QByteArray header = "[" + name.toLatin1() + "]\n";
        const qsizetype at = all.indexOf(header);
        if (at < 0 || (at > 0 && all.at(at - 1) != '\n'))
            return QByteArray();
        qsizetype end = all.indexOf("\n[", at + header.size() - 1);
        end = end < 0 ? all.size() : end + 1;
        return all.mid(at, end - at);
    }

    logicbench::ProcessRegistry registry;
    QTemporaryDir dir;
};

} // namespace editfixture
