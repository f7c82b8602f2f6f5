#pragma once
// What the editors accept of clipboard text before they parse it: the
// clipboard is outside input, parsed on every change of it.

#include <QString>

namespace zelk {

// The largest clipboard text an editor looks at, in characters (4 Mi: far
// above any real copy, small enough to parse on every clipboard change).
inline constexpr qsizetype kClipboardCap = qsizetype(4) * 1024 * 1024;

// Whether text is worth parsing as copied XML: below the cap and starting
// with "<" after blanks.
inline bool mayBeXmlClipboard(const QString &text)
{
    if (text.size() > kClipboardCap)
        return false;
    for (QChar c : text) {
        if (c.isSpace())
            continue;
        return c == QLatin1Char('<');
    }
    return false;
}

} // namespace zelk
