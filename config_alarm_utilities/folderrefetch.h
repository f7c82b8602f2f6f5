#pragma once
// The files of a checked-out folder whose download failed, and what a page
// does about them before it mirrors the folder up. A folder is uploaded
// with "syncDirUpload" only when every file of it arrived: mirrored up
// without one, the repository would lose that file. So a page keeps the
// files that did not arrive (they are not listed, their numbers are not
// given to new modules), and its Apply asks for them again
// ("downloadFile") instead of uploading the folder; the folder goes up once
// they all arrived. When one fails again the folder is not uploaded, the
// page's report names the files and the apply fails (the page stays
// dirty). Every page that mirrors a folder up keeps these books here; the
// page sends the commands and shows the box through the two functions it
// gives.

#include "config_alarm_utilities/transferledger.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace zelk {

class FolderRefetch
{
public:
    // Sends a command to the host ("downloadFile", "syncDirUpload").
    using Send = std::function<void(const QString &word, const QString &path)>;
    // Tells the user that the folder is not uploaded: the bare names of
    // its files that did not arrive.
    using Report = std::function<void(const QString &dir, const QStringList &names)>;

    FolderRefetch(TransferLedger &ledger, Send send, Report report);
    FolderRefetch(const FolderRefetch &) = delete;
    FolderRefetch &operator=(const FolderRefetch &) = delete;

    // A file of a folder (folder + "/" + bare name) did not arrive.
    void failed(const QString &path);
    // A file of a folder arrived (asked again, or late): it is no longer
    // missing, and a folder waiting for it may go up now.
    void arrived(const QString &path);
    // The folder is checked out anew: the checkout reports again which of
    // its files do not arrive.
    void forgetDir(const QString &dir);
    // Asks again for the missing files of dir not asked for already (the
    // system was chosen again, or an apply waits for them).
    void requestAgain(const QString &dir);
    // Apply's upload of a held folder: "syncDirUpload" at once when every
    // file arrived; otherwise its missing files are asked for again (when
    // askAgain: the page's current folder) and the folder goes up once they
    // came, or is not uploaded when one failed again. A folder still
    // waiting from an earlier apply keeps that one upload, which takes the
    // folder as it is when it goes.
    void upload(const QString &dir, bool askAgain);

    bool isMissing(const QString &path) const { return m_missing.contains(path); }
    // Every missing file, sorted; those of one folder; as a set.
    QStringList files() const;
    QStringList filesIn(const QString &dir) const;
    const QSet<QString> &fileSet() const { return m_missing; }
    bool isWhole(const QString &dir) const { return filesIn(dir).isEmpty(); }

private:
    // A waiting folder whose asked files all answered: up, or not.
    void finish(const QString &dir);

    TransferLedger &m_ledger;
    Send m_send;
    Report m_report;
    QSet<QString> m_missing;    // files that did not arrive
    QSet<QString> m_asked;      // asked for again, not answered yet
    QSet<QString> m_waiting;    // folders whose upload waits for them
};

} // namespace zelk
