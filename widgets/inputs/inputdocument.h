#pragma once
// What an input-module page edits, as its host session drives it
// (config_alarm_utilities/pagedocument.h): at Apply the open module is
// written into the page's own copy and the process changes into
// proc_def.cfg (the current system's and those kept for systems left); the
// page's own module files of a folder go into the working copy just before
// that folder goes up; the held inputs folders and files are uploaded, but
// not a folder whose open module, nor a file whose changes, could not be
// written. The page asks for its files itself (the system chosen, the
// device-model loaders), so the document names no needs.

#include "config_alarm_utilities/modules/inputprocesses.h"
#include "config_alarm_utilities/pagedocument.h"

#include <QSet>
#include <QString>

#include <map>
#include <memory>

namespace zelk {

class InputModulePage;

class InputDocument : public PageDocument
{
    Q_OBJECT

public:
    explicit InputDocument(InputModulePage &page);

    // Apply, in the session's order: the open module and the process
    // changes written (false when one could not be: the user was told),
    // each folder's own module files put in just before it goes up, what
    // goes up named; the records unmodified once it all went up.
    bool save() override;
    bool saveFolder(const QString &dir) override;
    QList<Upload> uploads(const TransferLedger &books, bool saved) const override;
    void applied() override;
    // Changed since the last clean: the page is dirty.
    bool isModified() const override;

    // The page asks for what a system needs and routes what arrives to its
    // loaders itself: none, nothing.
    QList<Request> needs(const QString &system) const override;
    void load(const QString &path) override;

    // The process changes of a system left (by its proc_def.cfg), not
    // applied yet: save() writes them into that file, and they go back to
    // the panel, on top of the file's processes, when the system is chosen
    // again (take).
    void keepProcessChanges(const QString &file, ProcessChanges changes);
    std::unique_ptr<ProcessChanges> takeKeptProcessChanges(const QString &file);

private:
    InputModulePage &m_page;
    std::map<QString, std::unique_ptr<ProcessChanges>> m_keptProcessChanges;
    // What the last save could not write: the open module's folder, the
    // process files.
    QString m_unsavedDir;
    QSet<QString> m_unsavedFiles;
};

} // namespace zelk
