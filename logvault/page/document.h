#pragma once
// The database-output page's document as its host session drives it
// (config_alarm_utilities/pagedocument.h): what a system needs, what Apply
// writes (the open module file) and uploads (the held outputs folders).
// The edit state still lives in the page (the open file's records and its
// fields), so the document works through the page; it is where that state
// goes when it leaves the widgets.

#include "config_alarm_utilities/pagedocument.h"

namespace logvault {

class logvault;

class Document : public zelk::PageDocument
{
    Q_OBJECT

public:
    explicit Document(logvault &page);

    // A system's process file and outputs folder (nothing for no system).
    QList<Request> needs(const QString &system) const override;
    // The current system's process file (the rows), outputs folder (the
    // module list) or one of its module files.
    void load(const QString &path) override;
    // The open module file.
    bool save() override;
    bool isModified() const override;
    // The page's own module files and deletes of the folder, into the
    // working copy just before it goes up, all or none.
    bool saveFolder(const QString &dir) override;
    // The held outputs folders, not the current one when its open file
    // could not be written.
    QList<Upload> uploads(const zelk::TransferLedger &books, bool saved) const override;
    void applied() override;

private:
    logvault &m_page;
};

} // namespace logvault
