#pragma once
// The [System] keys of a folder's module files read ahead, on a few threads
// of their own, while the page takes the host's deliveries of the same
// files one by one. Each file is read as a delivery reads it
// (ModuleSystemKeys::read) once its signature is settled, so what is read
// is kept for the process by that signature (files/readcache.h): the
// delivery of a file still in that version only reads its status, and one
// changed since is read again, as without the read ahead. Nothing else
// passes from the threads to the page.

#include <QString>

#include <functional>
#include <memory>

namespace zelk {

class ModuleKeysAhead
{
public:
    // Starts reading the keys of the regular files of the folder `dir`
    // (absolute) whose entry names `wanted` accepts, in the order of their
    // names (the host's order of delivery).
    ModuleKeysAhead(const QString &dir, std::function<bool(const QString &entry)> wanted);
    // Stops after the files being read and waits for the threads.
    ~ModuleKeysAhead();
    ModuleKeysAhead(const ModuleKeysAhead &) = delete;
    ModuleKeysAhead &operator=(const ModuleKeysAhead &) = delete;

    const QString &folder() const { return m_dir; }
    // Before the caller reads the keys of the file at path itself: waits
    // while a thread reads it, and keeps the threads from reading it once
    // the caller does (one read of a file at a time, not two).
    void claim(const QString &path);
    // Waits until every file was read or claimed (tests).
    void finish();

private:
    struct State;
    QString m_dir;
    std::shared_ptr<State> m_state;
};

} // namespace zelk
