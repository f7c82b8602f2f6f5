#pragma once
#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <functional>

namespace zelk {

// A name from outside that becomes one segment of a path (alarm system,
// device type, complex spec): not empty, not "." or "..", and free
// of "/", "\", ":" and control characters.
bool isPlainPathSegment(QStringView name);

// Whether a character may stand in no segment of a path: a control
// character, "\" or ":" ("/" parts the segments). Without a branch, for
// walks along long paths.
inline bool refusedInPath(char16_t u)
{
    return (u < 0x20) | (u == 0x7f) | (u == u'\\') | (u == u':');
}

// The last segment of a path of "/"-separated segments: its file's name
// (the whole path when it has no "/", empty when it ends in one).
inline QString lastPathSegment(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The longest file name the file systems the tree lives on take, in bytes
// of the name as it is stored (NAME_MAX).
constexpr qsizetype kFileNameMaxBytes = 255;
// Whether fileName (one segment, its extension included) is short enough
// to be a file's name: at most kFileNameMaxBytes bytes in the file
// system's encoding (UTF-8), so a character beyond ASCII counts for more
// than one.
bool fileNameFits(const QString &fileName);

// Whether a name may be an alarm system: a plain path segment as above. The
// selector offers only such names, and every page checks a system with it
// before it builds a path from it.
inline bool isValidSystemName(const QString &name)
{
    return isPlainPathSegment(name);
}

// A name that becomes an INI section header or an item of a comma list
// (process, group and input names) of the Latin-1 alarm files (module
// files, proc_def.cfg). Refuses "[", "]", ",", "=", a leading ";", control
// characters, leading or trailing blanks and characters beyond Latin-1
// (above U+00FF), which those files cannot hold. Names that go only into
// the UTF-8 XML files (device-model instances and types) are not checked
// with it. On refusal, `why` (when given) gets a short reason for the user.
bool isValidItemName(const QString &name, QString *why = nullptr);

// The wildcard filters of the editors: "*" matches any run of characters,
// "/" included, "?" one character, "[...]" a set; the whole name must match
// (WildcardScope::Whole), or a match anywhere in it will do
// (WildcardScope::Contains; an empty pattern then matches every name).
// Letter case counts unless told otherwise.
enum class WildcardScope { Whole, Contains };
QRegularExpression wildcardRegex(const QString &pattern,
                                 Qt::CaseSensitivity cs = Qt::CaseSensitive,
                                 WildcardScope scope = WildcardScope::Whole);
bool wildcardMatch(const QString &pattern, const QString &text,
                   Qt::CaseSensitivity cs = Qt::CaseSensitive);
// The name lists' filter "*" + pattern + "*" as a test of a name: a pattern
// without "*", "?" or "[" is searched for as plain text, without a regular
// expression per name (a filter runs over thousands of names per key).
std::function<bool(const QString &)> containsFilter(const QString &pattern,
                                                    Qt::CaseSensitivity cs = Qt::CaseSensitive);

} // namespace zelk
