/*
 * Splits INI-style text into sections of comment and key lines, and answers key lookups on them.
 * Every view in a Section points into the text given to splitSections, so that text must outlive
 * the sections. value and contains both rest on find, which each kind of keys answers in its own
 * way.
 */
#include "sections.h"

namespace inwatch {

QStringView SectionKeys::value(QLatin1String key) const
{
    QStringView v;
    // A missing key and an empty value both give an empty view; contains tells them apart.
    return find(key, &v) ? v : QStringView();
}

bool SectionKeys::contains(QLatin1String key) const
{
    QStringView v;
    return find(key, &v);
}

bool MapKeys::find(QLatin1String key, QStringView *value) const
{
    // The view points into the map's string, so the map must outlive it.
    const auto it = m_map.constFind(QString(key));
    if (it == m_map.constEnd())
        return false;
    *value = *it;
    return true;
}

bool Section::find(QLatin1String key, QStringView *value) const
{
    // Searched from the last line back, so a later line with the same key wins; comment lines are
    // skipped.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const SectionLine &l = lines.at(i);
        if (!l.comment && l.key == key) {
            *value = l.value;
            return true;
        }
    }
    return false;
}

QMap<QString, QString> Section::keyMap() const
{
    QMap<QString, QString> map;
    for (const SectionLine &l : lines) {
        // insert replaces an earlier entry, so here too the last line of a key wins.
        if (!l.comment)
            map.insert(l.key.toString(), l.value.toString());
    }
    return map;
}

QStringList Section::commentLines() const
{
    QStringList out;
    for (const SectionLine &l : lines) {
        if (l.comment)
            out.append(l.raw.toString());
    }
    return out;
}

QStringList Section::rawLines() const
{
    QStringList out;
    out.reserve(lines.size() + 1);
    if (hasHeader)
        out.append(header.toString());
    for (const SectionLine &l : lines)
        out.append(l.raw.toString());
    return out;
}

namespace {

bool isBlank(QStringView line)
{
    for (QChar c : line) {
        // Only spaces, tabs and CRs count as blank.
        if (c != u' ' && c != u'\t' && c != u'\r')
            return false;
    }
    return true;
}

} // namespace

QList<Section> splitSections(QStringView text)
{
    QList<Section> sections;
    // The first section has no header and takes the lines before any section header.
    sections.append(Section());
    qsizetype pos = 0;
    const qsizetype size = text.size();
    while (pos < size) {
        qsizetype end = text.indexOf(u'\n', pos);
        if (end < 0)
            end = size;
        qsizetype stop = end;
        // Strips every CR before the LF, so CRLF and LF files read alike.
        while (stop > pos && text.at(stop - 1) == u'\r')
            --stop;
        const QStringView line = text.mid(pos, stop - pos);
        pos = end + 1;
        if (line.isEmpty() || isBlank(line))
            continue;
        // Only a ';' in the first column makes a comment, and comments never set hasKeys.
        if (line.front() == u';') {
            SectionLine l;
            l.comment = true;
            l.raw = line;
            sections.last().lines.append(l);
            continue;
        }
        // A line is a header whenever it holds a '[' with a later ']', before any '=' is looked
        // for; the name is what lies between the first '[' and the last ']'.
        const qsizetype open = line.indexOf(u'[');
        if (open >= 0) {
            const qsizetype close = line.lastIndexOf(u']');
            if (close > open) {
                Section s;
                s.hasHeader = true;
                s.header = line;
                s.name = line.mid(open + 1, close - open - 1);
                sections.append(s);
                continue;
            }
        }
        SectionLine l;
        l.raw = line;
        const qsizetype eq = line.indexOf(u'=');
        // Without '=' the whole line is the key and the value stays empty.
        if (eq < 0) {
            l.key = line;
        } else {
            l.key = line.left(eq);
            l.value = line.mid(eq + 1);
        }
        Section &current = sections.last();
        current.lines.append(l);
        current.hasKeys = true;
    }
    return sections;
}

} // namespace inwatch
