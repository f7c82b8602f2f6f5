// Feeds arbitrary file bytes and an arbitrary run of profile calls to the
// profile functions. The first part of the input is the script, the rest the
// file. The same calls run on two copies of the file, one of them under a
// write batch; checks:
//  - nothing is written beyond a buffer, every result is NUL-terminated and
//    lists end with two NULs;
//  - a key just written reads back as written (trimmed, one pair of quotes
//    off), from the parsed copy and from a fresh parse of the file;
//  - the batched copy ends byte for byte like the one written call by call,
//    new sections appended to it as text (one text, or one per section)
//    included.
#include "platform/profile/profile.h"
#include "platform/profile/profile_qt.h"
#include "platform/profile/inifile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

std::string g_dir;

void put(const std::string &path, const std::string &bytes)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        abort();
    std::fclose(f);
}

std::string get(const std::string &path)
{
    std::string out;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return "<missing>";
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    std::fclose(f);
    return out;
}

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        abort();
    }
}

// A name or value from the script: short, any bytes but NUL.
std::string text(FuzzedDataProvider &fdp)
{
    std::string s = fdp.ConsumeRandomLengthString(24);
    s.erase(std::remove(s.begin(), s.end(), '\0'), s.end());
    return s;
}

bool writable(const std::string &section, const std::string &key, const std::string &value)
{
    auto hasBreak = [](const std::string &s) { return s.find_first_of("\r\n") != std::string::npos; };
    if (hasBreak(section) || hasBreak(key) || hasBreak(value))
        return false;
    std::string_view k = zelk::profile_detail::trimBlanks(key);
    return !k.empty() && k.find('=') == std::string_view::npos && k.front() != ';' && k.front() != '[';
}

DWORD readChecked(const char *section, const char *key, const char *def, DWORD size, const char *file,
                  std::string *value = nullptr)
{
    std::vector<char> buf(size_t(size) + 16, '\x5a');
    const DWORD n = GetPrivateProfileStringA(section, key, def, buf.data(), size, file);
    for (size_t i = size; i < buf.size(); ++i)
        check(buf[i] == '\x5a', "written beyond the buffer");
    if (size == 0) {
        check(n == 0, "count for an empty buffer");
        return n;
    }
    check(n < size, "count within the buffer");
    check(buf[n] == '\0', "result ends with NUL");
    // A list (or the default given in its place) ends with two NULs when
    // the buffer has room for them.
    if ((!section || !key) && n > 0 && n + 1 < size)
        check(buf[n - 1] == '\0' || buf[n + 1] == '\0', "list ends with two NULs");
    if (value)
        value->assign(buf.data(), n);
    return n;
}

std::string expectedValue(const std::string &written)
{
    std::string_view v = zelk::profile_detail::trimBlanks(written);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(quiet);
    char templ[] = "/tmp/fuzz_profile.XXXXXX";
    const char *shm = "/dev/shm/fuzz_profile.XXXXXX";
    std::string t = access("/dev/shm", W_OK) == 0 ? shm : templ;
    if (!mkdtemp(t.data()))
        abort();
    g_dir = t;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider fdp(data, size);
    const size_t scriptLen = fdp.ConsumeIntegralInRange<size_t>(0, 256);
    std::vector<uint8_t> script = fdp.ConsumeBytes<uint8_t>(scriptLen);
    const bool exists = fdp.ConsumeBool();
    const std::string file = fdp.ConsumeRemainingBytesAsString();

    const std::string a = g_dir + "/a.cfg", b = g_dir + "/b.cfg";
    std::remove(a.c_str());
    std::remove(b.c_str());
    zelk::clearProfileCache();
    if (exists) {
        put(a, file);
        put(b, file);
    }

    FuzzedDataProvider ops(script.data(), script.size());
    auto batch = std::make_unique<zelk::ProfileWriteBatch>(b.c_str());
    while (ops.remaining_bytes() > 0) {
        const int op = ops.ConsumeIntegralInRange(0, 8);
        const std::string section = text(ops), key = text(ops), value = text(ops);
        const DWORD bufSize = ops.ConsumeIntegralInRange<DWORD>(0, 300);
        switch (op) {
        case 0: // one value
            readChecked(section.c_str(), key.c_str(), value.c_str(), bufSize, a.c_str());
            readChecked(section.c_str(), key.c_str(), value.c_str(), bufSize, b.c_str());
            break;
        case 1: // keys of a section
            readChecked(section.c_str(), nullptr, value.c_str(), bufSize, a.c_str());
            break;
        case 2: // section names
            readChecked(nullptr, nullptr, nullptr, bufSize, a.c_str());
            {
                std::vector<char> buf(size_t(bufSize) + 2);
                const DWORD n = GetPrivateProfileSectionNamesA(buf.data(), bufSize, b.c_str());
                check(bufSize == 0 ? n == 0 : n < bufSize, "section names count");
            }
            break;
        case 3: { // write a key
            const BOOL ra = WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), a.c_str());
            const BOOL rb = WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), b.c_str());
            check(ra == rb, "batched and direct writes agree");
            check(bool(ra) == writable(section, key, value), "refusal rules");
            if (ra) {
                std::string got;
                readChecked(section.c_str(), key.c_str(), "<default>", 300, a.c_str(), &got);
                check(got == expectedValue(value), "written value reads back");
                readChecked(section.c_str(), key.c_str(), "<default>", 300, b.c_str(), &got);
                check(got == expectedValue(value), "pending value reads back");
                zelk::clearProfileCache();
                readChecked(section.c_str(), key.c_str(), "<default>", 300, a.c_str(), &got);
                check(got == expectedValue(value), "written value reads back from the file");
            }
            break;
        }
        case 4: // delete a key
            WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, a.c_str());
            WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, b.c_str());
            break;
        case 5: // delete a section
            WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, a.c_str());
            WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, b.c_str());
            if (!section.empty() && section.find_first_of("\r\n") == std::string::npos) {
                // Deleting every copy of the section leaves none to read.
                for (int i = 0; i < 64; ++i)
                    WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, a.c_str());
                for (int i = 0; i < 64; ++i)
                    WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, b.c_str());
            }
            break;
        case 7: { // a new section of one key: written, or appended as text
            const BOOL ra = WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), a.c_str());
            bool appended = false;
            if (ra) {
                zelk::ProfileEdit edit(QString::fromStdString(b));
                const std::string_view eol = edit.lineEnd();
                std::string lines = "[" + std::string(zelk::profile_detail::trimBlanks(section)) + "]";
                lines += eol;
                lines += std::string(zelk::profile_detail::trimBlanks(key)) + "=" + value;
                lines += eol;
                appended = edit.appendSections(lines);
                check(appended == lines.empty(), "appended text taken");
            }
            if (!appended)
                check(WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), b.c_str()) == ra,
                      "batched and direct writes agree");
            break;
        }
        case 8: { // two new sections of one key each: written, or appended as two texts
            const BOOL ra = WritePrivateProfileStringA(section.c_str(), "K", value.c_str(), a.c_str());
            const BOOL ra2 = WritePrivateProfileStringA(key.c_str(), "K", value.c_str(), a.c_str());
            bool appended = false;
            if (ra && ra2) {
                zelk::ProfileEdit edit(QString::fromStdString(b));
                const std::string eol(edit.lineEnd());
                std::vector<zelk::ProfileSections> texts;
                for (const std::string *name : {&section, &key}) {
                    texts.emplace_back("[" + std::string(zelk::profile_detail::trimBlanks(*name)) + "]"
                                       + eol + "K=" + value + eol);
                }
                appended = edit.appendSections(texts);
            }
            if (!appended) {
                check(WritePrivateProfileStringA(section.c_str(), "K", value.c_str(), b.c_str()) == ra,
                      "batched and direct writes agree");
                check(WritePrivateProfileStringA(key.c_str(), "K", value.c_str(), b.c_str()) == ra2,
                      "batched and direct writes agree");
            }
            break;
        }
        case 6: // commit and start a new batch
            check(batch->commit(), "commit");
            batch = std::make_unique<zelk::ProfileWriteBatch>(b.c_str());
            break;
        }
    }
    check(batch->commit(), "final commit");
    batch.reset();
    check(get(a) == get(b), "batched file equals the file written call by call");
    return 0;
}
