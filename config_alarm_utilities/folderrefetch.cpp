/*
 * Holds back a folder's upload while files of that folder that failed to download are fetched
 * again. m_missing holds the failed paths, m_asked the re-requested paths still unanswered, and
 * m_waiting the folders whose upload is pending. upload() sends at once when isWhole(dir) holds;
 * otherwise it waits and finish() releases the folder once no missing file in it is still asked
 * for. It then either uploads or, when files are still missing, drops the upload in the ledger and
 * reports their names.
 */
#include "folderrefetch.h"

#include <utility>

namespace zelk {

namespace {

QString dirOf(const QString &path)
{
    // Example: "config/devicetypes/x.xml" gives "config/devicetypes".
    return path.section(QLatin1Char('/'), 0, -2);
}

} // namespace

FolderRefetch::FolderRefetch(TransferLedger &ledger, Send send, Report report)
    : m_ledger(ledger), m_send(std::move(send)), m_report(std::move(report))
{
}

void FolderRefetch::failed(const QString &path)
{
    m_missing.insert(path);
    // Clearing m_asked lets a later requestAgain ask for this file once more.
    m_asked.remove(path);
    finish(dirOf(path));
}

void FolderRefetch::arrived(const QString &path)
{
    m_asked.remove(path);
    // An arrival that was never missing only clears its request.
    if (!m_missing.remove(path))
        return;
    finish(dirOf(path));
}

void FolderRefetch::forgetDir(const QString &dir)
{
    for (const QString &path : filesIn(dir)) {
        m_missing.remove(path);
        m_asked.remove(path);
    }
}

void FolderRefetch::requestAgain(const QString &dir)
{
    for (const QString &path : filesIn(dir)) {
        // A path already asked for gets no second downloadFile.
        if (m_asked.contains(path))
            continue;
        m_asked.insert(path);
        m_send(QStringLiteral("downloadFile"), path);
    }
}

void FolderRefetch::upload(const QString &dir, bool askAgain)
{
    // Counted already by the apply it waits for.
    if (m_waiting.contains(dir))
        return;
    // The ledger counts the upload before the folder is checked, so both branches are counted.
    m_ledger.uploadSent(dir);
    if (isWhole(dir)) {
        m_send(QStringLiteral("syncDirUpload"), dir);
        return;
    }
    m_waiting.insert(dir);
    if (askAgain)
        requestAgain(dir);
    finish(dir);
}

QStringList FolderRefetch::files() const
{
    // Sorted, since a set has no stable order.
    QStringList list(m_missing.cbegin(), m_missing.cend());
    list.sort();
    return list;
}

QStringList FolderRefetch::filesIn(const QString &dir) const
{
    QStringList list;
    for (const QString &path : m_missing) {
        if (dirOf(path) == dir)
            list << path;
    }
    list.sort();
    return list;
}

void FolderRefetch::finish(const QString &dir)
{
    if (!m_waiting.contains(dir))
        return;
    QStringList names;
    for (const QString &path : filesIn(dir)) {
        // The folder keeps waiting while any of its missing files has an unanswered request.
        if (m_asked.contains(path))
            return;   // still on its way
        names << path.section(QLatin1Char('/'), -1);
    }
    m_waiting.remove(dir);
    if (names.isEmpty()) {
        m_send(QStringLiteral("syncDirUpload"), dir);
        return;
    }
    // Mirrored up without them, the folder would lose them in the
    // repository: it is not uploaded, and the page stays dirty.
    m_ledger.uploadDropped(dir);
    m_report(dir, names);
}

} // namespace zelk
