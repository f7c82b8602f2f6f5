#include "names.h"

#include <QFile>

namespace zelk {

static bool hasControl(QStringView s)
{
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

bool isPlainPathSegment(QStringView name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // One walk without a branch (a reply's whole path is walked the same
    // way: TransferLedger::isTreePath).
    bool refused = false;
    for (const QChar c : name) {
        refused |= refusedInPath(c.unicode());
        refused |= c.unicode() == u'/';
    }
    return !refused;
}

bool fileNameFits(const QString &fileName)
{
    return QFile::encodeName(fileName).size() <= kFileNameMaxBytes;
}

namespace {

// The Latin-1 characters an item name must not hold anywhere: control
// characters and the marks of a header, a comma list and a key line.
struct RefusedInNames
{
    bool refused[0x100] = {};
    constexpr RefusedInNames()
    {
        for (int c = 0; c < 0x20; ++c)
            refused[c] = true;
        refused[0x7f] = refused[int('[')] = refused[int(']')] = refused[int(',')]
            = refused[int('=')] = true;
    }
};

constexpr RefusedInNames kRefusedInNames;

} // namespace

bool isValidItemName(const QString &name, QString *why)
{
    // Most names pass: one look at each character settles it. A name that
    // fails is checked rule by rule below for the reason.
    if (!name.isEmpty() && !name.front().isSpace() && !name.back().isSpace()
        && name.front() != QLatin1Char(';')) {
        // No early way out: the loop has no branch to mispredict.
        bool refused = false;
        for (const QChar c : name) {
            const char16_t u = c.unicode();
            refused |= (u > 0xff) | kRefusedInNames.refused[u & 0xff];
        }
        if (!refused)
            return true;
    }
    auto refuse = [why](const char *reason) {
        if (why)
            *why = QString::fromLatin1(reason);
        return false;
    };
    if (name.isEmpty())
        return refuse("The name is empty.");
    if (name.at(0).isSpace() || name.at(name.size() - 1).isSpace())
        return refuse("The name must not begin or end with a blank.");
    if (name.startsWith(QLatin1Char(';')))
        return refuse("The name must not begin with \";\".");
    if (hasControl(name))
        return refuse("The name must not hold control characters.");
    for (QChar c : name)
        if (c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char(',')
            || c == QLatin1Char('='))
            return refuse("The name must not hold \"[\", \"]\", \",\" or \"=\".");
    // The files these names go to are Latin-1: a character it lacks would
    // be written as "?", and two names differing only there would become
    // one section.
    for (QChar c : name)
        if (c.unicode() > 0xff)
            return refuse("The name must hold only Latin-1 characters.");
    return true;
}

QRegularExpression wildcardRegex(const QString &pattern, Qt::CaseSensitivity cs, WildcardScope scope)
{
    QString rx;
    rx.reserve(pattern.size() * 2);
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('*')) {
            rx += QLatin1String(".*");
        } else if (c == QLatin1Char('?')) {
            rx += QLatin1Char('.');
        } else if (c == QLatin1Char('[')) {
            // "[...]" holds at least one character; a "]" right after "[" or
            // "[!" is a member, not the end.
            int start = i + 1;
            const bool negated = start < pattern.size()
                && (pattern.at(start) == QLatin1Char('!') || pattern.at(start) == QLatin1Char('^'));
            if (negated)
                ++start;
            const int close = pattern.indexOf(QLatin1Char(']'), start + 1);
            if (close < 0) {
                rx += QLatin1String("\\[");
                continue;
            }
            rx += QLatin1Char('[');
            if (negated)
                rx += QLatin1Char('^');
            for (QChar s : pattern.mid(start, close - start)) {
                if (s == QLatin1Char('\\') || s == QLatin1Char('[') || s == QLatin1Char(']')
                    || s == QLatin1Char('^'))
                    rx += QLatin1Char('\\');
                rx += s;
            }
            rx += QLatin1Char(']');
            i = close;
        } else {
            // A run of plain characters escaped as a whole: a character
            // outside the BMP is two UTF-16 units that must stay together.
            int end = i + 1;
            while (end < pattern.size() && pattern.at(end) != QLatin1Char('*')
                   && pattern.at(end) != QLatin1Char('?') && pattern.at(end) != QLatin1Char('['))
                ++end;
            rx += QRegularExpression::escape(QStringView(pattern).mid(i, end - i));
            i = end - 1;
        }
    }
    QRegularExpression::PatternOptions opts = QRegularExpression::DotMatchesEverythingOption;
    if (cs == Qt::CaseInsensitive)
        opts |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(scope == WildcardScope::Whole ? QRegularExpression::anchoredPattern(rx) : rx,
                              opts);
}

bool wildcardMatch(const QString &pattern, const QString &text, Qt::CaseSensitivity cs)
{
    return wildcardRegex(pattern, cs).match(text).hasMatch();
}

std::function<bool(const QString &)> containsFilter(const QString &pattern, Qt::CaseSensitivity cs)
{
    const bool plain = !pattern.contains(QLatin1Char('*')) && !pattern.contains(QLatin1Char('?'))
        && !pattern.contains(QLatin1Char('['));
    if (plain)
        return [pattern, cs](const QString &name) { return name.contains(pattern, cs); };
    const QRegularExpression filter = wildcardRegex(QLatin1Char('*') + pattern + QLatin1Char('*'), cs);
    return [filter](const QString &name) { return filter.match(name).hasMatch(); };
}

} // namespace zelk
