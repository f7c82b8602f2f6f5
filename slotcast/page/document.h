#pragma once
// The device-output page's document as its host session drives it: what
// every output page edits (zelk::OutputDocument: a system's process file
// and outputs folder, the open module file, the page's own module files),
// and the device model the outputs are exported into: the two list files
// and the device descriptions it needs whatever the system, the exports
// Apply runs after the open file's save and the files it then uploads,
// and when a description file counts as there without its download. The
// open output (its rows, which the slot editor page shows, its module
// content and templates) and the exports are the page's OutputEditor
// (slotcast/editing/outputeditor.h, widget-free); the module list and the
// locks are the page's too, so the document works through the page.

#include "widgets/outputs/outputdocument.h"

namespace slotcast {

class slotcast;

class Document : public zelk::OutputDocument
{
    Q_OBJECT

public:
    explicit Document(slotcast &page);

    // Whether path lies below "config/devicetypes" (the list file
    // "config/devicetypes.xml" too).
    static bool isUnderDeviceTypes(const QString &path);
    // "config/devicetypes" was synchronised (the page's devTypesSynced):
    // every description file is as the repository has it now, there or
    // not, and a lock granted for one holds it.
    void deviceTypesSynced();

    // For no system: the two list files and the device descriptions; for a
    // system: its process file and outputs folder.
    QList<Request> needs(const QString &system) const override;
    // The open module file, then the exports due (the instance list read
    // ahead meanwhile).
    bool save() override;
    // The open file, or an export due.
    bool isModified() const override;
    // The held folders (not the current one when its open file could not
    // be written), then the description files, then the two list files.
    QList<Upload> uploads(const zelk::TransferLedger &books, bool saved) const override;
    // A description file once "config/devicetypes" was synchronised: the
    // export makes one that is not there.
    bool knownWithoutDownload(const QString &path) const override;

private:
    slotcast &m_page;
};

} // namespace slotcast
