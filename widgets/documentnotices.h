#pragma once
// The boxes a page's document asks for (zelk::PageDocument::notice: it has
// no window of its own), shown by the page through the prompt seam.

#include "config_alarm_utilities/pagedocument.h"
#include "sdk/prompt/prompt.h"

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

} // namespace zelk
