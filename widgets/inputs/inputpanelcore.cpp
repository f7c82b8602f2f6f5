/*
 * Reads clipboard text for the input panels: finds its first non-empty line and decides whether it
 * has enough tab-separated fields to paste.
 */
#include "inputpanelcore.h"

namespace zelk::inputpanel {

QString firstLine(const QString &text)
{
    for (const QStringView line : QStringView(text).split(u'\n')) {
        QStringView l = line;
        // A CRLF line end leaves a trailing carriage return; it is dropped, so a line holding only
        // "\r" counts as empty.
        if (l.endsWith(u'\r'))
            l.chop(1);
        if (!l.isEmpty())
            return l.toString();
    }
    return QString();
}

bool isPastable(const QString &clipboardText)
{
    const QString line = firstLine(clipboardText);
    return !line.isEmpty() && line.split(QLatin1Char('\t')).size() >= 3;
}

} // namespace zelk::inputpanel
