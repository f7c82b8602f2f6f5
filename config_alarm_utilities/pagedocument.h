#pragma once
// What a page edits, as its host session (hostsession.h) drives it: the
// files and folders a system needs, reading what arrived, writing what the
// user changed, whether anything is changed, what Apply uploads, and a
// signal for every change. A plug-in implements it over its records and
// models, without widgets; the page class wires it to its session and its
// views. The session decides the protocol (what is held, when a folder may
// go up, when the page goes clean); the document only answers for its
// content.

#include "transferledger.h"

#include <QList>
#include <QObject>
#include <QString>

namespace zelk {

class PageDocument : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~PageDocument() override = default;

    Q_DISABLE_COPY_MOVE(PageDocument)

    // A command that brings a file or folder into the working copy, or
    // locks it: "downloadFile", "checkoutFile", "lock" for a file,
    // "checkoutDir", "syncDirDownload" for a folder.
    struct Request
    {
        QString word;
        QString path;   // relative to the root
        bool isDir = false;
    };

    // What apply uploads: a folder whole ("syncDirUpload"), a file alone
    // ("uploadFile"). A folder some files of which did not arrive goes up
    // only once they came: with askMissingAgain (the page's current
    // folder) they are asked for again first; without, or when one fails
    // again, the folder is not uploaded and the apply fails.
    struct Upload
    {
        QString path;
        bool isDir = false;
        bool askMissingAgain = false;
    };

    // The files and folders the document needs of the tree for `system`
    // (an empty system: those it needs whatever the system), in the order
    // they are asked for.
    virtual QList<Request> needs(const QString &system) const = 0;

    // A file it needs arrived, or a folder's transfer completed (`path`
    // relative to the root, in the document's own spelling): the document
    // reads it. A file that did not come leaves the document's values as
    // they are: a missing or unreadable file is absent, never empty.
    virtual void load(const QString &path) = 0;

    // Writes what the user changed into the working copy, just before
    // apply uploads it; a file nobody changed is not written. False when
    // something could not be written (the user was told): the apply fails
    // and the page stays dirty.
    virtual bool save() = 0;

    virtual bool isModified() const = 0;

    // Apply, just before the folder dir goes up: what the document keeps
    // of it outside the working copy (module files the page wrote or
    // deleted and did not apply) goes into it. False when that could not
    // be done (the user was told): the folder does not go up and the apply
    // fails.
    virtual bool saveFolder(const QString &dir)
    {
        Q_UNUSED(dir)
        return true;
    }

    // What apply uploads, in order, after save() answered `saved`;
    // `books` tells what the page holds (the folders in the order their
    // locks came, the files as they were held). The session sends only
    // what is held: a folder locked and wholly arrived, a file held and
    // present in the working copy.
    virtual QList<Upload> uploads(const TransferLedger &books, bool saved) const = 0;

    // A file whose state is known without its download: one the document
    // made (no repository copy yet), or one in a folder that was
    // synchronised (absent there means none). Its failed download counts
    // as arrived, and its lock holds it at once.
    virtual bool knownWithoutDownload(const QString &path) const
    {
        Q_UNUSED(path)
        return false;
    }

    // Every upload of the last apply was answered with success and nothing
    // changed since: what was applied is in the repository.
    virtual void applied() {}

    // The kinds of box a document asks the page to show (it has no window
    // of its own): an "Information" box, or a "critical" one.
    enum class Notice { Information, Critical };
    Q_ENUM(Notice)

signals:
    // The user changed something: the page is dirty until an apply after
    // it is answered.
    void changed();
    // The page shows a box with title and text (a file that does not read
    // or cannot be written, said while loading or saving).
    void notice(zelk::PageDocument::Notice kind, const QString &title, const QString &text);
};

} // namespace zelk
