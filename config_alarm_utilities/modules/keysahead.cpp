#include "keysahead.h"

#include "cacqfile.h"
#include "config_alarm_utilities/settledwait.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <dirent.h>

namespace zelk {

namespace {

// Threads reading a folder's keys: a few, the page's own thread takes the
// deliveries meanwhile.
constexpr int kThreads = 3;

// A file's turn: waiting for a thread; a thread looks whether its keys are
// kept already and else waits for its signature to settle (a caller that
// comes meanwhile reads it itself: a status read when they are kept); a
// thread reads it; read, or claimed by the caller.
enum class Turn : char { Waiting, Settling, Reading, Done };

} // namespace

struct ModuleKeysAhead::State
{
    std::mutex mutex;
    std::condition_variable changed;
    bool listed = false;
    bool stop = false;
    int running = 0;
    // The files in name order, and where each one is.
    std::vector<QString> paths;
    QHash<QString, size_t> indexOf;
    std::vector<Turn> turns;
    size_t next = 0;
    std::vector<std::thread> threads;
    // The folder listed again by one thread (the others wait for it), and
    // whether a listing may still find more.
    bool relisting = false;
    bool moreMayCome = true;

    // The folder's regular files (and entries of unknown kind, which the
    // read checks) whose names are wanted, in name order.
    static std::vector<QString> listFolder(const QString &dir, const std::function<bool(const QString &)> &wanted)
    {
        std::vector<QString> entries;
        DIR *folder = ::opendir(QFile::encodeName(dir).constData());
        if (!folder)
            return entries;
        while (const dirent *entry = ::readdir(folder)) {
            if (entry->d_type != DT_REG && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
                continue;
            const QString name = QFile::decodeName(entry->d_name);
            if (wanted(name))
                entries.push_back(name);
        }
        ::closedir(folder);
        std::sort(entries.begin(), entries.end());
        for (QString &name : entries)
            name.prepend(dir + QLatin1Char('/'));
        return entries;
    }

    // Every file listed was taken: the folder is listed again for files
    // that came after the listing (the host may still be copying the
    // folder when the page asks for it); they join at the end. Listed
    // again after each listing that found new files; false when one found
    // none: the threads are done.
    bool listAgain(std::unique_lock<std::mutex> &lock, const QString &dir,
                   const std::function<bool(const QString &)> &wanted)
    {
        if (relisting) {
            changed.wait(lock, [this] { return !relisting || stop; });
            return !stop && next < paths.size();
        }
        if (!moreMayCome || stop)
            return false;
        relisting = true;
        lock.unlock();
        std::vector<QString> found = listFolder(dir, wanted);
        lock.lock();
        relisting = false;
        const size_t before = paths.size();
        for (QString &path : found) {
            if (indexOf.contains(path))
                continue;
            indexOf.insert(path, paths.size());
            paths.push_back(std::move(path));
            turns.push_back(Turn::Waiting);
        }
        moreMayCome = paths.size() > before;
        changed.notify_all();
        return moreMayCome && !stop;
    }

    void work(bool lists, const QString &dir, const std::function<bool(const QString &)> &wanted)
    {
        if (lists) {
            std::vector<QString> found = listFolder(dir, wanted);
            const std::lock_guard<std::mutex> lock(mutex);
            paths = std::move(found);
            indexOf.reserve(qsizetype(paths.size()));
            for (size_t i = 0; i < paths.size(); ++i)
                indexOf.insert(paths[i], i);
            turns.assign(paths.size(), Turn::Waiting);
            listed = true;
            changed.notify_all();
        }
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return listed || stop; });
        for (;;) {
            while (next < paths.size() && turns[next] != Turn::Waiting)
                ++next;
            if (stop || (next >= paths.size() && !listAgain(lock, dir, wanted)))
                break;
            if (next >= paths.size())
                continue;
            const size_t i = next++;
            turns[i] = Turn::Settling;
            const QString path = paths[i];
            lock.unlock();
            // A file whose keys are kept (the page opened again) is left to
            // its delivery, which finds them: nothing read, no one waits.
            const bool kept = ModuleSystemKeys::isKept(path);
            if (!kept)
                waitUntilSettled(path);
            lock.lock();
            if (kept)
                turns[i] = Turn::Done;
            if (turns[i] == Turn::Done)
                continue;   // the caller came first
            turns[i] = Turn::Reading;
            lock.unlock();
            ModuleSystemKeys::read(path);
            lock.lock();
            turns[i] = Turn::Done;
            changed.notify_all();
        }
        --running;
        changed.notify_all();
    }
};

ModuleKeysAhead::ModuleKeysAhead(const QString &dir, std::function<bool(const QString &)> wanted)
    : m_dir(dir), m_state(std::make_shared<State>())
{
    State &state = *m_state;
    auto shared = std::make_shared<const std::function<bool(const QString &)>>(std::move(wanted));
    const std::lock_guard<std::mutex> lock(state.mutex);
    for (int i = 0; i < kThreads; ++i) {
        try {
            // The first thread that runs lists the folder.
            state.threads.emplace_back([&state, lists = i == 0, dir, shared] { state.work(lists, dir, *shared); });
            ++state.running;
        } catch (const std::system_error &) {
            break;   // fewer threads; none: every delivery reads its file
        }
    }
    if (state.threads.empty())
        state.listed = true;
}

ModuleKeysAhead::~ModuleKeysAhead()
{
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->stop = true;
        m_state->changed.notify_all();
    }
    for (std::thread &thread : m_state->threads)
        thread.join();
}

void ModuleKeysAhead::claim(const QString &path)
{
    State &state = *m_state;
    std::unique_lock<std::mutex> lock(state.mutex);
    // Before the listing the caller just reads the file: at worst a thread
    // reads it once more.
    if (!state.listed)
        return;
    const auto it = state.indexOf.constFind(path);
    if (it == state.indexOf.cend())
        return;
    const size_t i = *it;
    state.changed.wait(lock, [&] { return state.turns[i] != Turn::Reading; });
    state.turns[i] = Turn::Done;
}

void ModuleKeysAhead::finish()
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    m_state->changed.wait(lock, [this] { return m_state->running == 0; });
}

} // namespace zelk
