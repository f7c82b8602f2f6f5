#pragma once
// C++ companions of the profile functions (profile.h): grouping a run of
// key updates into one write, the shared "[System]" key reader, and counters
// for tests and benchmarks.

#include "profile.h"
#include "files/filesignature.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelk {

namespace profile_detail {
struct SectionsText;
}

// Whole sections given as text (a header line, then key lines, every line
// ended), read ahead of ProfileEdit::appendSections: their headers are
// found as a file's are. Reading them touches no file and takes no lock,
// so the texts of many sections may be read at once on other threads.
class ZELK_PROFILE_EXPORT ProfileSections {
public:
    ProfileSections();
    explicit ProfileSections(std::string text);
    ProfileSections(ProfileSections &&other) noexcept;
    ProfileSections &operator=(ProfileSections &&other) noexcept;
    ~ProfileSections();
    // It begins with a header, ends with a line end and names no section
    // with an empty name (appendSections refuses it otherwise).
    bool wellFormed() const;

private:
    friend class ProfileEdit;
    std::unique_ptr<profile_detail::SectionsText> m_text;
};

// While a batch for a file is alive, WritePrivateProfileStringA calls for
// that file only change the parsed copy held in memory; reads of the file see
// those pending changes. commit() (or the destructor) writes the file once,
// atomically. Batches for the same file nest: only the outermost one writes.
//
//     {
//         zelk::ProfileWriteBatch batch(path);
//         for (...) WritePrivateProfileStringA(name, key, value, file);
//     } // one write here
//
// While changes are pending the batch owns the file: a change made on disk by
// someone else in the meantime is overwritten by the commit. When the commit
// fails the pending changes are dropped (the next read sees the file as it is
// on disk) and commit() returns false; the destructor logs the failure.
class ZELK_PROFILE_EXPORT ProfileWriteBatch {
public:
    explicit ProfileWriteBatch(const QString &path);
    explicit ProfileWriteBatch(const char *path);
    ~ProfileWriteBatch();
    ProfileWriteBatch(const ProfileWriteBatch &) = delete;
    ProfileWriteBatch &operator=(const ProfileWriteBatch &) = delete;

    // Writes the pending changes and ends the batch (later writes go straight
    // to the file). True when nothing was pending, when an enclosing batch
    // for the same file will write, or when the write succeeded.
    bool commit();

private:
    QByteArray m_key;
    bool m_open = true;
};

// One file's keys read and written in one pass: the file's parsed copy is
// looked up once, and each call then works on it as the profile function it
// names would, one call after another (the same checks, the same text in
// the file). An edit of many keys thus costs no look-up of the file, no
// lock and no copy of the texts per key.
//
// The edit holds the profile functions' lock while it lives: its owner
// makes no other profile call meanwhile (that call would wait for ever).
// Its changes go to disk when it ends, or with the batch for the file when
// one is open (ProfileWriteBatch), as WritePrivateProfileStringA's would.
// Texts are Latin-1 bytes; a NUL ends a text, as in the C functions.
class ZELK_PROFILE_EXPORT ProfileEdit {
public:
    explicit ProfileEdit(const QString &path);
    ~ProfileEdit();
    ProfileEdit(const ProfileEdit &) = delete;
    ProfileEdit &operator=(const ProfileEdit &) = delete;

    // GetPrivateProfileStringA(section, key, "", ...) with a buffer large
    // enough for any value: the value, "" when the file, section or key is
    // missing.
    std::string_view value(std::string_view section, std::string_view key) const;
    // The value as the line holds it, blanks around it trimmed but quotes
    // kept: a list whose first and last items are quoted ("\"A\",\"B\"")
    // keeps them, where value() would take the outer pair off.
    std::string_view rawValue(std::string_view section, std::string_view key) const;
    // WritePrivateProfileStringA(section, key, value): false when it would
    // refuse (a line break in a text, a key that cannot be read back, a
    // file that cannot be read).
    bool setValue(std::string_view section, std::string_view key, std::string_view value);
    // setValue(section, key, value) for each key in turn, the section looked
    // up once (the keys of a new section are written in one go): each key's
    // `written` says what setValue would have returned for it; true when
    // every key was written.
    struct KeyValue {
        std::string_view key, value;
        bool written = false;
    };
    bool setValues(std::string_view section, KeyValue *keys, size_t count);
    // The line end setValue gives the lines it adds (the file's first line
    // end; CR LF in a new or empty file).
    std::string_view lineEnd() const;
    // Appends new sections in one step: text is whole sections, each a
    // header line followed by its key lines, every line ended. When each is
    // what setValues of its keys would add (lineEnd(), names and keys
    // trimmed, no line break or NUL in a text), the file gets the bytes
    // those calls, one section after another, would give it. False, and
    // nothing changed, when the text does not begin with a header or end
    // with a line end, when it names a section the file has or a section
    // twice, or when setValues would fail (the file cannot be read, the
    // edit is over). The text is taken when the sections are appended.
    bool appendSections(std::string &text);
    // appendSections of each text in turn, as one step: the sections of all
    // of them are appended (each text then taken), or none (false, nothing
    // changed) when one of them would be refused or one section is named
    // twice among them.
    bool appendSections(std::vector<ProfileSections> &texts);
    // Writes the changes now (when no batch for the file is open) and ends
    // the edit; false when they could not be written. Later calls do
    // nothing and fail.
    bool finish();

private:
    // The text of the key's line in the parsed copy; none when the file,
    // section or key is missing.
    std::optional<std::string_view> keyLine(std::string_view section, std::string_view key) const;

    struct State;
    std::unique_ptr<State> m_state;
};

// Reads key of the "[System]" section of a module file through
// GetPrivateProfileStringA into a 256-byte buffer (so at most 255 bytes, as
// the modules' readers have always read them). A missing file, section or
// key, and a key with an empty value, all give defaultValue: an empty Name
// counts as missing. Bytes are taken as Latin-1.
ZELK_PROFILE_EXPORT QString readSystemKey(const QString &path, const QString &key,
                                          const QString &defaultValue = QString());
// readSystemKey of each of keys in turn (missing or empty: an empty text),
// the file looked up once: a call per key checks the file again each time,
// and reads it whole again to compare while its time stamps are too recent
// to tell (a file just downloaded).
ZELK_PROFILE_EXPORT QStringList readSystemKeys(const QString &path, const QStringList &keys);

// readSystemKeys from one read of the file made for this call alone, apart
// from the profile functions' kept copies and their lock (so the keys of
// many files may be read at once on other threads): the same values; the
// bytes read and the file's signature at that read, for the caller's own
// look at the same version (empty bytes and signature untouched when the
// file is missing, unreadable or not a regular file). Counted as a file
// read and a parse.
ZELK_PROFILE_EXPORT QStringList readSystemKeysOf(const QString &path, const QStringList &keys,
                                                 QByteArray *bytes, FileSignature *signature);

// Counters of what the profile functions did since the last reset.
struct ProfileStats {
    uint64_t fileReads = 0;    // whole-file reads from disk
    uint64_t parses = 0;       // parsed copies built
    uint64_t fileWrites = 0;   // files replaced on disk
    uint64_t bytesWritten = 0;
    uint64_t sectionAppends = 0;   // append steps of ProfileEdit::appendSections
};
ZELK_PROFILE_EXPORT ProfileStats profileStats();
ZELK_PROFILE_EXPORT void resetProfileStats();
// Forgets every parsed copy that has no batch pending (tests, benchmarks).
ZELK_PROFILE_EXPORT void clearProfileCache();

} // namespace zelk
