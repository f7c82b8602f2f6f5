#pragma once
// What an output page edits, as its host session drives it
// (config_alarm_utilities/pagedocument.h): for a system, its process file
// and its outputs folder; the open module file written at Apply; the
// page's own module files put into the outputs folder just before it goes
// up; the held outputs folders uploaded. The database-output page edits
// no more than this; the device-output page's document adds its list
// files, its device descriptions and its exports (slotcast/page/
// document.h).

#include "config_alarm_utilities/pagedocument.h"

namespace zelk {

class OutputModulePage;

class OutputDocument : public PageDocument
{
    Q_OBJECT

public:
    explicit OutputDocument(OutputModulePage &page);

    // What an output page needs of an alarm system: its process file
    // ("downloadFile": read, never locked) and its outputs folder
    // ("checkoutDir").
    static Request processFileRequest(const QString &system);
    static Request outputsFolderRequest(const QString &system);

    // A system's process file and outputs folder; nothing without a
    // system.
    QList<Request> needs(const QString &system) const override;
    // The current system's process file (its rows), outputs folder (the
    // module list) or one of its module files.
    void load(const QString &path) override;
    // The open module file.
    bool save() override;
    bool isModified() const override;
    // The page's own module files and deletes of the folder, into the
    // working copy just before it goes up, all or none.
    bool saveFolder(const QString &dir) override;
    // The held outputs folders, not the current one when its open file
    // could not be written; the missing files of the current one are
    // asked for again first.
    QList<Upload> uploads(const TransferLedger &books, bool saved) const override;
    // The module records are as the repository has them now.
    void applied() override;

protected:
    OutputModulePage &page() const { return m_page; }

private:
    OutputModulePage &m_page;
};

} // namespace zelk
