#pragma once
// The device-output page's document as its host session drives it
// (config_alarm_utilities/pagedocument.h): what a system needs, what Apply
// writes (the open module file, then the device-model exports) and
// uploads, and when a description file counts as there without its
// download. The edit state still lives in the page and its editor (the
// slot rows), so the document works through the page; it is where that
// state goes when it leaves the widgets.

#include "config_alarm_utilities/pagedocument.h"

namespace slotcast {

class slotcast;

class Document : public zelk::PageDocument
{
    Q_OBJECT

public:
    explicit Document(slotcast &page);

    // Whether path lies below "config/devicetypes" (the list file
    // "config/devicetypes.xml" too).
    static bool isUnderDeviceTypes(const QString &path);

    // For no system: the two list files and the device descriptions; for a
    // system: its process file and outputs folder.
    QList<Request> needs(const QString &system) const override;
    // The current system's process file (its rows), outputs folder (the
    // module list) or one of its module files.
    void load(const QString &path) override;
    // The open module file, then the exports due (the instance list read
    // ahead meanwhile).
    bool save() override;
    bool isModified() const override;
    // The page's own module files and deletes of the folder, into the
    // working copy just before it goes up, all or none.
    bool saveFolder(const QString &dir) override;
    // The held folders (not the current one when its open file could not
    // be written), then the description files, then the two list files.
    QList<Upload> uploads(const zelk::TransferLedger &books, bool saved) const override;
    // A description file once "config/devicetypes" was synchronised: the
    // export makes one that is not there.
    bool knownWithoutDownload(const QString &path) const override;
    void applied() override;

private:
    slotcast &m_page;
};

} // namespace slotcast
