#pragma once
// What the input pages' widget-free tests share: a host session on a fresh
// working copy (the documents' root too), files put into it and read back,
// and the host's replies played in short form ("op status value").

#include "config_alarm_utilities/document.h"
#include "config_alarm_utilities/hostsession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

struct InputSessionRig
{
    QTemporaryDir root;
    zelk::HostSession session;

    InputSessionRig()
        : session(root.path(), zelk::TransferPolicy{config_plugin_reply::OK, config_plugin_reply::DONE,
                                                    QStringLiteral("test:")})
    {
        Document::setRootDirectory(root.path());
    }

    static config_plugin_reply reply(const QString &op, int status, const QString &value)
    {
        config_plugin_reply r;
        r.op = op;
        r.status = config_plugin_reply::Status(status);
        r.value = value;
        return r;
    }

    void put(const QString &path, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(root.filePath(path)).path());
        QFile f(root.filePath(path));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    QByteArray read(const QString &path) const
    {
        QFile f(root.filePath(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void play(const QStringList &replies)
    {
        for (const QString &line : replies) {
            const QStringList p = line.split(' ');
            session.commandReply(reply(p.at(0), p.at(1).toInt(), p.value(2)));
        }
    }
};
