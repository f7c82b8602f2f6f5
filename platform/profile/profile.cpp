// The profile-file functions over a cache of parsed files.
//
// Each file read is kept parsed, keyed by its absolute path, and reused while
// the file on disk is unchanged: same device, inode, size, modification and
// status-change times. Time stamps come from a coarse clock, so a rewrite of
// the same size within one tick of the read could keep every stamp; a copy
// whose stamps are that recent is therefore confirmed by comparing the file's
// bytes before it is reused, until its stamps are older than the tick.

#include "profile.h"
#include "profile_qt.h"
#include "inifile.h"

#include "files/filesignature.h"
#include "files/atomicsave.h"

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

using zelk::profile_detail::IniFile;
using zelk::profile_detail::SectionsText;
using zelk::profile_detail::trimBlanks;

namespace {

// A file's stamp and when it is settled: files/filesignature.h.
using Signature = zelk::FileSignature;

Signature signatureOf(const struct stat &st)
{
    return Signature::of(st);
}

int64_t nowNanos()
{
    return Signature::now();
}

bool stampsSettled(const Signature &sig, int64_t takenAt)
{
    return sig.settledBefore(takenAt);
}

struct Entry {
    std::unique_ptr<IniFile> doc;
    // Size of the bytes last written, when doc was edited since it was read
    // (then doc->source() is no longer the file's content: doc->writeTo()
    // gives it again).
    bool hasWritten = false;
    uint64_t writtenSize = 0;
    Signature sig;
    bool onDisk = false;     // sig describes the file the doc was read from / written to
    bool settled = false;
    bool pending = false;    // changed in a batch, not yet written
    uint64_t lastUse = 0;
};

constexpr size_t kCacheLimit = 16;

std::mutex g_mutex;
std::unordered_map<std::string, Entry> g_cache;
std::unordered_map<std::string, int> g_batches; // path -> nesting depth
uint64_t g_useClock = 0;
zelk::ProfileStats g_stats;

// The cache key of path: the path made absolute against the working
// directory, written into out.
void absoluteKeyInto(const char *path, std::string &out)
{
    out.clear();
    if (path[0] != '/') {
        char buf[4096];
        if (getcwd(buf, sizeof buf)) {
            out.append(buf);
            out.push_back('/');
        }
    }
    out.append(path);
}

std::string absoluteKey(const char *path)
{
    std::string out;
    absoluteKeyInto(path, out);
    return out;
}

// The key of the file of the current call, kept across calls so that runs
// of calls allocate nothing for it (used under g_mutex only).
std::string g_callKey;

enum class ReadResult { Ok, Missing, Failed };

// Reads the regular file at path whole (openFlags added to the open's),
// counting nothing.
ReadResult readBytes(const std::string &path, std::string &bytes, Signature &sig, int openFlags = 0)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | openFlags);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadResult::Failed;
    }
    if (uint64_t(st.st_size) > zelk::profile_detail::kMaxFileSize) {
        ::close(fd);
        return ReadResult::Failed;
    }
    sig = signatureOf(st);
    bytes.clear();
    bytes.resize(size_t(st.st_size));
    size_t got = 0;
    for (;;) {
        if (got == size_t(st.st_size) && got > 0)
            break; // all the size said; a file still growing changes its stamps
        if (got == bytes.size())
            bytes.resize(bytes.size() + 4096);
        ssize_t n = ::read(fd, &bytes[got], bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0)
            break;
        got += size_t(n);
    }
    bytes.resize(got);
    ::close(fd);
    return ReadResult::Ok;
}

// readBytes, counted (under g_mutex).
ReadResult readWhole(const std::string &path, std::string &bytes, Signature &sig)
{
    const ReadResult result = readBytes(path, bytes, sig);
    if (result == ReadResult::Ok)
        ++g_stats.fileReads;
    return result;
}

// Lets the least recently used copies go while there are too many; never
// one with pending changes or an open batch, nor `keep` (the copy a caller
// has just been given).
void evictIfNeeded(const std::string *keep = nullptr)
{
    while (g_cache.size() > kCacheLimit) {
        auto victim = g_cache.end();
        for (auto it = g_cache.begin(); it != g_cache.end(); ++it) {
            if (it->second.pending || g_batches.count(it->first) || (keep && it->first == *keep))
                continue;
            if (victim == g_cache.end() || it->second.lastUse < victim->second.lastUse)
                victim = it;
        }
        if (victim == g_cache.end())
            return;
        g_cache.erase(victim);
    }
}

void takeParsed(Entry &e, std::string bytes, const Signature &sig, int64_t takenAt)
{
    e.doc = std::make_unique<IniFile>(std::move(bytes));
    e.hasWritten = false;
    ++g_stats.parses;
    e.sig = sig;
    e.onDisk = true;
    e.pending = false;
    e.settled = stampsSettled(sig, takenAt);
}

// Reads n bytes into buf; false at the end of the file or on an error.
bool readFull(int fd, char *buf, size_t n)
{
    while (n > 0) {
        const ssize_t got = ::read(fd, buf, n);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        buf += got;
        n -= size_t(got);
    }
    return true;
}

// Whether the file at path holds what the parsed copy stands for: the bytes
// read, or after a write the bytes the copy gives (so nothing is kept or
// computed for this at the write), compared piece by piece (the file is not
// copied whole); sig gets its signature. False also when it cannot be read:
// the caller then reads it afresh.
bool sameContentOnDisk(const std::string &path, const Entry &e, Signature &sig)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st{};
    const uint64_t expected = e.hasWritten ? e.writtenSize : e.doc->source().size();
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) != expected) {
        ::close(fd);
        return false;
    }
    sig = signatureOf(st);
    static char piece[64 * 1024]; // used under g_mutex only
    uint64_t got = 0;
    const auto sameAs = [&](std::string_view part) {
        while (!part.empty()) {
            const size_t n = std::min(part.size(), sizeof piece);
            if (got + n > expected || !readFull(fd, piece, n)
                || std::memcmp(piece, part.data(), n) != 0)
                return false;
            got += n;
            part.remove_prefix(n);
        }
        return true;
    };
    bool same = e.hasWritten ? e.doc->writeTo(sameAs) : sameAs(e.doc->source());
    // And nothing after it.
    same = same && got == expected && !readFull(fd, piece, 1);
    ::close(fd);
    ++g_stats.fileReads;
    return same;
}

// The parsed copy of path, current with the disk (or with the batch's
// pending changes). Null with result Missing when there is no such file,
// null with Failed when it exists but cannot be read.
Entry *acquire(const std::string &key, ReadResult &result)
{
    result = ReadResult::Ok;
    auto it = g_cache.find(key);
    if (it != g_cache.end()) {
        Entry &e = it->second;
        e.lastUse = ++g_useClock;
        if (e.pending)
            return &e;
        struct stat st{};
        const int rc = ::stat(key.c_str(), &st);
        if (rc != 0 || !S_ISREG(st.st_mode)) {
            const bool missing = rc != 0 && (errno == ENOENT || errno == ENOTDIR);
            result = missing ? ReadResult::Missing : ReadResult::Failed;
            g_cache.erase(it);
            return nullptr;
        }
        if (e.onDisk && e.sig == signatureOf(st)) {
            if (e.settled)
                return &e;
            // Stamps too recent to tell: an unchanged content keeps the
            // parsed copy.
            const int64_t takenAt = nowNanos();
            Signature sig;
            if (sameContentOnDisk(key, e, sig) && sig == e.sig) {
                e.settled = stampsSettled(sig, takenAt);
                return &e;
            }
        }
    }
    // Not known or changed: read and parse the bytes.
    const int64_t takenAt = nowNanos();
    std::string bytes;
    Signature sig;
    result = readWhole(key, bytes, sig);
    if (result != ReadResult::Ok) {
        if (it != g_cache.end())
            g_cache.erase(it);
        return nullptr;
    }
    Entry &e = g_cache[key];
    takeParsed(e, std::move(bytes), sig, takenAt);
    e.lastUse = ++g_useClock;
    evictIfNeeded(&key);
    return &e;
}

bool writeEntry(const std::string &key, Entry &e)
{
    const QString path = QFile::decodeName(QByteArray::fromStdString(key));
    uint64_t size = 0;
    // The parts in order, written in one gathered write by the shared save:
    // the file system takes one write of the whole text markedly faster
    // than a write per part (the sync after it too).
    std::deque<std::string> kept;
    std::vector<QByteArrayView> parts;
    e.doc->writeTo(
        [&](std::string_view part) {
            size += part.size();
            if (!part.empty())
                parts.emplace_back(part.data(), qsizetype(part.size()));
            return true;
        },
        256 * 1024, &kept);
    const zelk::SaveResult saved = zelk::saveFileAtomically(path, parts);
    if (!saved) {
        qWarning("Profile: cannot write %s: %s", key.c_str(), qPrintable(saved.reason));
        return false;
    }
    ++g_stats.fileWrites;
    g_stats.bytesWritten += size;
    e.writtenSize = size;
    e.hasWritten = true;
    e.pending = false;
    struct stat st{};
    if (::stat(key.c_str(), &st) == 0) {
        e.sig = signatureOf(st);
        e.onDisk = true;
    } else {
        e.onDisk = false;
    }
    e.settled = false;
    return true;
}

DWORD copyString(std::string_view s, LPSTR buf, DWORD size)
{
    const size_t n = std::min<size_t>(s.size(), size_t(size) - 1);
    if (n)
        std::memcpy(buf, s.data(), n);
    buf[n] = '\0';
    return DWORD(n);
}

// Each name NUL-terminated, then a final NUL. When the names do not fit, the
// last one is cut so that two NULs end the buffer, and the count is size-2.
// As on the platform, a list that fills the buffer exactly (its final NUL in
// the last byte) counts as not fitting: the names are all there, the count
// is size-2, so a caller that grows its buffer while the count is size-2
// asks once more and then gets the true count.
DWORD copyList(const std::vector<std::string_view> &names, LPSTR buf, DWORD size)
{
    size_t total = 0;
    for (std::string_view n : names)
        total += n.size() + 1;
    if (total + 1 < size) {
        size_t pos = 0;
        for (std::string_view n : names) {
            if (!n.empty())
                std::memcpy(buf + pos, n.data(), n.size());
            pos += n.size();
            buf[pos++] = '\0';
        }
        buf[pos] = '\0';
        if (pos == 0 && size >= 2)
            buf[1] = '\0';
        return DWORD(total);
    }
    if (size < 2) {
        buf[0] = '\0';
        return 0;
    }
    const size_t room = size_t(size) - 2;
    size_t pos = 0;
    for (std::string_view n : names) {
        if (pos >= room)
            break;
        const size_t take = std::min(n.size(), room - pos);
        if (take)
            std::memcpy(buf + pos, n.data(), take);
        pos += take;
        if (pos < room)
            buf[pos++] = '\0';
    }
    buf[room] = '\0';
    buf[room + 1] = '\0';
    return DWORD(room);
}

bool hasLineBreak(const char *s)
{
    return s && std::strpbrk(s, "\r\n") != nullptr;
}

bool hasLineBreak(std::string_view s)
{
    return !s.empty()
        && (std::memchr(s.data(), '\n', s.size()) || std::memchr(s.data(), '\r', s.size()));
}

// A key that is empty, holds "=" or would read as a comment or a header
// cannot be read back.
bool keyRefused(std::string_view key)
{
    key = trimBlanks(key);
    return key.empty() || key.find('=') != std::string_view::npos || key.front() == ';'
        || key.front() == '[';
}

// The parsed copy a write goes to: the file's, or a new empty one when there
// is no file yet. Null when the file exists but cannot be read.
Entry *entryToWrite(const std::string &key)
{
    ReadResult r;
    Entry *e = acquire(key, r);
    if (r == ReadResult::Failed)
        return nullptr;
    if (e)
        return e;
    Entry &fresh = g_cache[key];
    fresh = Entry();
    fresh.doc = std::make_unique<IniFile>();
    fresh.lastUse = ++g_useClock;
    evictIfNeeded(&key);
    return &fresh;
}

// After a change of e: kept pending while a batch for the file is open,
// written at once otherwise (a copy that could not be written is dropped).
bool changed(const std::string &key, Entry &e)
{
    if (e.pending || g_batches.count(key)) {
        e.pending = true;
        return true;
    }
    if (!writeEntry(key, e)) {
        g_cache.erase(key);
        return false;
    }
    return true;
}

} // namespace

extern "C" {

// GetPrivateProfileStringA's answer from the file's parsed copy (null when
// the file is missing or unreadable), the lock held.
static DWORD stringFrom(const Entry *e, LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                        LPSTR lpReturnedString, DWORD nSize)
{
    const IniFile *doc = e ? e->doc.get() : nullptr;
    if (!lpAppName)
        return copyList(doc ? doc->sectionNames() : std::vector<std::string_view>(),
                        lpReturnedString, nSize);
    if (doc) {
        if (const auto *section = doc->findSection(lpAppName)) {
            if (!lpKeyName)
                return copyList(doc->keyNames(*section), lpReturnedString, nSize);
            if (const auto line = doc->findKey(*section, lpKeyName))
                return copyString(IniFile::valueOf(*line), lpReturnedString, nSize);
        }
    }
    std::string_view def = lpDefault ? std::string_view(lpDefault) : std::string_view();
    while (!def.empty() && (def.back() == ' ' || def.back() == '\t'))
        def.remove_suffix(1);
    const DWORD n = copyString(def, lpReturnedString, nSize);
    if (!lpKeyName && n + 1 < nSize)
        lpReturnedString[n + 1] = '\0'; // readable as a list too
    return n;
}

DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                               LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName)
{
    if (!lpReturnedString || nSize == 0)
        return 0;
    try {
        std::lock_guard<std::mutex> lock(g_mutex);
        Entry *e = nullptr;
        if (lpFileName && *lpFileName) {
            ReadResult r;
            absoluteKeyInto(lpFileName, g_callKey);
            e = acquire(g_callKey, r);
        }
        return stringFrom(e, lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize);
    } catch (...) {
        lpReturnedString[0] = '\0';
        return 0;
    }
}

DWORD GetPrivateProfileSectionNamesA(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName)
{
    return GetPrivateProfileStringA(nullptr, nullptr, nullptr, lpszReturnBuffer, nSize, lpFileName);
}

BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                                LPCSTR lpFileName)
{
    if (!lpAppName || !lpFileName || !*lpFileName)
        return 0;
    // A line break would make the text read back as other lines; a key that
    // is empty, holds "=" or would read as a comment or a header cannot be
    // read back either.
    if (hasLineBreak(lpAppName) || hasLineBreak(lpKeyName) || hasLineBreak(lpString))
        return 0;
    if (lpKeyName && keyRefused(lpKeyName))
        return 0;
    try {
        std::lock_guard<std::mutex> lock(g_mutex);
        absoluteKeyInto(lpFileName, g_callKey);
        const std::string &key = g_callKey;
        if (!lpKeyName || !lpString) {
            // Nothing to delete in a missing file.
            ReadResult r;
            Entry *e = acquire(key, r);
            if (r == ReadResult::Failed)
                return 0;
            if (!e)
                return 1;
            const bool edited = lpKeyName ? e->doc->removeKey(lpAppName, lpKeyName)
                                          : e->doc->removeSection(lpAppName);
            return !edited || changed(key, *e) ? 1 : 0;
        }
        Entry *e = entryToWrite(key);
        if (!e)
            return 0;
        return !e->doc->setValue(lpAppName, lpKeyName, lpString) || changed(key, *e) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

} // extern "C"

namespace zelk {

ProfileWriteBatch::ProfileWriteBatch(const QString &path)
    : ProfileWriteBatch(QFile::encodeName(path).constData())
{
}

ProfileWriteBatch::ProfileWriteBatch(const char *path)
    : m_key(QByteArray::fromStdString(absoluteKey(path ? path : "")))
{
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_batches[m_key.toStdString()];
}

ProfileWriteBatch::~ProfileWriteBatch()
{
    if (m_open && !commit())
        qWarning("Profile: pending changes of %s were not written", m_key.constData());
}

bool ProfileWriteBatch::commit()
{
    if (!m_open)
        return true;
    m_open = false;
    std::lock_guard<std::mutex> lock(g_mutex);
    const std::string key = m_key.toStdString();
    auto b = g_batches.find(key);
    if (b == g_batches.end())
        return true;
    if (--b->second > 0)
        return true;
    g_batches.erase(b);
    auto it = g_cache.find(key);
    if (it == g_cache.end() || !it->second.pending)
        return true;
    bool ok = false;
    try {
        ok = writeEntry(key, it->second);
    } catch (...) {
        ok = false;
    }
    if (!ok)
        g_cache.erase(key);
    evictIfNeeded();
    return ok;
}

struct ProfileEdit::State {
    std::unique_lock<std::mutex> lock{g_mutex};
    std::string key;
    Entry *entry = nullptr;   // null: no file yet, or one that cannot be read
    bool unreadable = false;
    bool edited = false;
    bool open = true;
};

namespace {

// A text as the C functions see it: up to its first NUL.
std::string_view cText(std::string_view s)
{
    const size_t nul = s.find('\0');
    return nul == std::string_view::npos ? s : s.substr(0, nul);
}

} // namespace

ProfileEdit::ProfileEdit(const QString &path) : m_state(std::make_unique<State>())
{
    State &st = *m_state;
    if (path.isEmpty()) {
        st.unreadable = true;   // as the C functions refuse a file without a name
        return;
    }
    absoluteKeyInto(QFile::encodeName(path).constData(), st.key);
    ReadResult r;
    try {
        st.entry = acquire(st.key, r);
    } catch (...) {
        st.entry = nullptr;
        r = ReadResult::Failed;
    }
    st.unreadable = r == ReadResult::Failed;
}

ProfileEdit::~ProfileEdit()
{
    if (m_state->open && !finish())
        qWarning("Profile: changes of %s were not written", m_state->key.c_str());
}

std::optional<std::string_view> ProfileEdit::keyLine(std::string_view section,
                                                     std::string_view key) const
{
    const State &st = *m_state;
    if (!st.open || !st.entry)
        return std::nullopt;
    const IniFile &doc = *st.entry->doc;
    if (const auto *s = doc.findSection(cText(section)))
        return doc.findKey(*s, cText(key));
    return std::nullopt;
}

std::string_view ProfileEdit::value(std::string_view section, std::string_view key) const
{
    const auto line = keyLine(section, key);
    return line ? IniFile::valueOf(*line) : std::string_view();
}

std::string_view ProfileEdit::rawValue(std::string_view section, std::string_view key) const
{
    const auto line = keyLine(section, key);
    return line ? IniFile::rawValueOf(*line) : std::string_view();
}

bool ProfileEdit::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    KeyValue kv{key, value};
    return setValues(section, &kv, 1);
}

bool ProfileEdit::setValues(std::string_view section, KeyValue *keys, size_t count)
{
    State &st = *m_state;
    section = cText(section);
    // The keys the C function would take, as it would see them.
    IniFile::KeyValue taken[8];
    std::vector<IniFile::KeyValue> more;
    IniFile::KeyValue *take = count <= 8 ? taken : (more.resize(count), more.data());
    size_t n = 0;
    const bool sectionOk = st.open && !st.unreadable && !hasLineBreak(section);
    for (size_t i = 0; i < count; ++i) {
        const std::string_view key = cText(keys[i].key);
        const std::string_view value = cText(keys[i].value);
        keys[i].written = sectionOk && !hasLineBreak(key) && !hasLineBreak(value) && !keyRefused(key);
        if (keys[i].written)
            take[n++] = IniFile::KeyValue{key, value};
    }
    if (n == 0)
        return sectionOk && count == 0;
    bool ok = false;
    try {
        if (!st.entry)
            st.entry = entryToWrite(st.key);
        if (st.entry) {
            st.entry->lastUse = ++g_useClock;
            if (st.entry->doc->setValues(section, take, n))
                st.edited = true;
            ok = true;
        }
    } catch (...) {
        ok = false;
    }
    if (!ok) {
        for (size_t i = 0; i < count; ++i)
            keys[i].written = false;
        return false;
    }
    return n == count;
}

std::string_view ProfileEdit::lineEnd() const
{
    State &st = *m_state;
    // No file when the edit began: the copy the next write goes to answers
    // (the file's, when another program has made it meanwhile; else the
    // empty one setValues starts from), so that text formed in this line
    // end is what writing its keys would give.
    if (st.open && !st.entry && !st.unreadable) {
        try {
            st.entry = entryToWrite(st.key);
        } catch (...) {
            st.entry = nullptr;
        }
    }
    return st.open && st.entry ? st.entry->doc->lineEnd() : IniFile().lineEnd();
}

ProfileSections::ProfileSections() = default;

ProfileSections::ProfileSections(std::string text)
    : m_text(std::make_unique<SectionsText>(IniFile::readSections(std::move(text))))
{
}

ProfileSections::ProfileSections(ProfileSections &&other) noexcept = default;
ProfileSections &ProfileSections::operator=(ProfileSections &&other) noexcept = default;
ProfileSections::~ProfileSections() = default;

bool ProfileSections::wellFormed() const
{
    return m_text && m_text->wellFormed;
}

bool ProfileEdit::appendSections(std::string &text)
{
    std::vector<ProfileSections> one;
    try {
        one.emplace_back(std::move(text));
    } catch (...) {
        return false;
    }
    if (appendSections(one))
        return true;
    if (one.front().m_text && one.front().m_text->text)
        text = std::move(*one.front().m_text->text);
    return false;
}

bool ProfileEdit::appendSections(std::vector<ProfileSections> &texts)
{
    State &st = *m_state;
    if (!st.open || st.unreadable || texts.empty())
        return false;
    try {
        std::vector<SectionsText> taken;
        taken.reserve(texts.size());
        for (const ProfileSections &t : texts) {
            if (!t.wellFormed())
                return false;
        }
        if (!st.entry)
            st.entry = entryToWrite(st.key);
        if (!st.entry)
            return false;
        st.entry->lastUse = ++g_useClock;
        for (ProfileSections &t : texts)
            taken.push_back(std::move(*t.m_text));
        const bool appended = st.entry->doc->appendSections(taken.data(), taken.size());
        // Given back as they were when refused; emptied when taken.
        for (size_t i = 0; i < texts.size(); ++i)
            *texts[i].m_text = std::move(taken[i]);
        if (!appended)
            return false;
    } catch (...) {
        return false;
    }
    ++g_stats.sectionAppends;
    st.edited = true;
    return true;
}

bool ProfileEdit::finish()
{
    State &st = *m_state;
    if (!st.open)
        return false;
    st.open = false;
    bool ok = true;
    try {
        if (st.edited && st.entry)
            ok = changed(st.key, *st.entry);
    } catch (...) {
        ok = false;
    }
    st.entry = nullptr;
    st.lock.unlock();
    return ok;
}

QString readSystemKey(const QString &path, const QString &key, const QString &defaultValue)
{
    char buf[256];
    const QByteArray file = QFile::encodeName(path);
    const QByteArray k = key.toLatin1();
    const DWORD n = GetPrivateProfileStringA("System", k.constData(), "", buf, sizeof buf,
                                             file.constData());
    if (n == 0)
        return defaultValue;
    return QString::fromLatin1(buf, int(n));
}

QStringList readSystemKeys(const QString &path, const QStringList &keys)
{
    QStringList values;
    values.reserve(keys.size());
    char buf[256];
    const QByteArray file = QFile::encodeName(path);
    try {
        std::lock_guard<std::mutex> lock(g_mutex);
        Entry *e = nullptr;
        if (!file.isEmpty()) {
            ReadResult r;
            absoluteKeyInto(file.constData(), g_callKey);
            e = acquire(g_callKey, r);
        }
        for (const QString &key : keys) {
            const QByteArray k = key.toLatin1();
            const DWORD n = stringFrom(e, "System", k.constData(), "", buf, sizeof buf);
            values << (n == 0 ? QString() : QString::fromLatin1(buf, int(n)));
        }
    } catch (...) {
        values.clear();
    }
    while (values.size() < keys.size())
        values << QString();
    return values;
}

namespace {

// The values of keys in the "[System]" section of doc, as stringFrom gives
// them into a 256-byte buffer (missing or empty: empty).
QStringList systemKeysOf(const IniFile &doc, const QStringList &keys)
{
    QStringList values;
    values.reserve(keys.size());
    const zelk::profile_detail::Section *section = doc.findSection("System");
    char buf[256];
    for (const QString &key : keys) {
        const QByteArray k = key.toLatin1();
        const std::optional<std::string_view> line =
            section ? doc.findKey(*section, k.constData()) : std::nullopt;
        const DWORD n = line ? copyString(IniFile::valueOf(*line), buf, sizeof buf) : 0;
        values << (n == 0 ? QString() : QString::fromLatin1(buf, int(n)));
    }
    return values;
}

} // namespace

QStringList readSystemKeysOf(const QString &path, const QStringList &keys, QByteArray *bytes,
                             FileSignature *signature)
{
    QStringList values;
    std::string read;
    if (bytes)
        bytes->clear();
    try {
        // Not blocking on a FIFO: anything but a regular file has no keys.
        Signature sig;
        if (readBytes(QFile::encodeName(path).toStdString(), read, sig, O_NONBLOCK) == ReadResult::Ok) {
            {
                std::lock_guard<std::mutex> lock(g_mutex);
                ++g_stats.fileReads;
                ++g_stats.parses;
            }
            const IniFile doc(std::move(read));
            values = systemKeysOf(doc, keys);
            if (bytes)
                *bytes = QByteArray(doc.source().data(), qsizetype(doc.source().size()));
            if (signature)
                *signature = sig;
        }
    } catch (...) {
        values.clear();
        if (bytes)
            bytes->clear();
    }
    while (values.size() < keys.size())
        values << QString();
    return values;
}

ProfileStats profileStats()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_stats;
}

void resetProfileStats()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_stats = ProfileStats();
}

void clearProfileCache()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto it = g_cache.begin(); it != g_cache.end();) {
        if (it->second.pending || g_batches.count(it->first))
            ++it;
        else
            it = g_cache.erase(it);
    }
}

} // namespace zelk
