#pragma once
// The boxes a page's document asks for (zelk::PageDocument::notice: it has
// no window of its own), and those of its host session's failed transfers,
// shown by the page through the prompt seam.

#include "config_alarm_utilities/hostsession.h"
#include "config_alarm_utilities/pagedocument.h"
#include "sdk/prompt/prompt.h"
#include "sdk/reply_messages.h"

#include <QObject>
#include <QWidget>

namespace zelk {

inline void showNoticesOf(PageDocument *document, QWidget *page)
{
    QObject::connect(document, &PageDocument::notice, page,
                     [page](PageDocument::Notice kind, const QString &title, const QString &text) {
                         if (kind == PageDocument::Notice::Critical)
                             prompt::critical(page, title, text);
                         else
                             prompt::information(page, title, text);
                     });
}

// A download that failed, a lock refused, an upload the host refused and a
// folder not uploaded because files of it did not arrive: each its box
// (reply_messages.h), shown before what the page connects afterwards.
inline void showSessionBoxesOf(HostSession *session, QWidget *page)
{
    QObject::connect(session, &HostSession::downloadFailed, page,
                     [page](const QString &, const config_plugin_reply &reply) { reportDownloadError(page, reply); });
    QObject::connect(session, &HostSession::lockRefused, page,
                     [page](const QString &, const config_plugin_reply &reply) { reportLockRefused(page, reply); });
    QObject::connect(session, &HostSession::uploadFailed, page,
                     [page](const QString &path, const QString &error) { reportUploadFailed(page, path, error); });
    QObject::connect(session, &HostSession::folderNotUploaded, page,
                     [page](const QString &dir, const QStringList &names) {
                         reportFolderNotUploaded(page, dir, names);
                     });
}

} // namespace zelk
