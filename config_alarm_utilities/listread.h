#pragma once
// A device-model list file read in two steps, so a page can list its
// elements before the document is built. ListRead::start reads the file and
// opens it in the list-file line editor (ListFileEdit, which takes only the
// files the readers' parser takes, with the same elements and attributes),
// then parses the same bytes into an XmlDocument on a thread of its own;
// takeDocument() waits for it. SettledDocument is the handle a page keeps
// such a document in: every use through it first lets its owner take the
// document from the read. See docs/config_alarm_utilities.md.

#include "listedit.h"
#include "xmlwriter.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamAttributes>

#include <functional>
#include <memory>

namespace zelk {

class ListRead
{
public:
    ListRead();
    ~ListRead();   // waits for the thread
    ListRead(const ListRead &) = delete;
    ListRead &operator=(const ListRead &) = delete;

    // Reads path and opens it with the root rootTag. False, with nothing
    // started, when it is no regular file, cannot be read or the line
    // editor does not take it: the caller then reads it as before
    // (XmlDocument::readFile), which also gives the reason for a refusal.
    bool start(const QString &path, const QString &rootTag);
    // Between a start() that succeeded and takeDocument() or clear().
    bool isStarted() const { return m_parse != nullptr; }
    // The line editor over the file's text (while started): the root's
    // child elements and their attributes.
    const ListFileEdit &editor() const { return m_editor; }
    // The root element's attributes as a reader reads them (the line editor
    // indexes only its children).
    const QXmlStreamAttributes &rootAttributes() const { return m_rootAttributes; }
    // Waits for the document and ends the read. False, with the reason as
    // XmlDocument::readFile gives it, when the bytes do not parse after all
    // (doc is then an empty document).
    bool takeDocument(XmlDocument &doc, QString *error = nullptr);
    // Waits for the thread and drops what was read.
    void clear();

private:
    struct Parse;
    std::unique_ptr<Parse> m_parse;
    ListFileEdit m_editor;
    QXmlStreamAttributes m_rootAttributes;
};

// A page's document that a ListRead may still be parsing. -> and * run the
// owner's settle step first (which takes the document from its read when
// there is one), so every use sees the whole document; held is the
// document as it stands, for the owner's own steps.
class SettledDocument
{
public:
    explicit SettledDocument(std::function<void()> settle) : m_settle(std::move(settle)) {}
    SettledDocument(const SettledDocument &) = delete;
    SettledDocument &operator=(const SettledDocument &) = delete;

    // Null before the owner first made one.
    explicit operator bool() const { return held != nullptr; }
    XmlDocument *operator->() const { return get(); }
    XmlDocument &operator*() const { return *get(); }
    XmlDocument *get() const
    {
        m_settle();
        return held.get();
    }

    std::unique_ptr<XmlDocument> held;

private:
    std::function<void()> m_settle;
};

} // namespace zelk
