/*
 * Loaders that ask the host for one file or one directory, and the owner that holds them. Each
 * request() sends its command only while the loader is not loaded and a sender is given. The path
 * checks pass the reply's path to the reply-path helpers. Loaders keeps file and directory loaders
 * in separate vectors of unique pointers, so adding hands over ownership and removing destroys the
 * loader.
 */
#include "loaders.h"

#include "sdk/interfaces.h"
#include "sdk/reply_paths.h"

#include <algorithm>

namespace zelk {

FileLoad::FileLoad(const QString &fileName) : m_fileName(fileName) {}
FileLoad::~FileLoad() = default;
void FileLoad::lockGranted(const QString &) {}

bool FileLoad::matches(const QString &path) const
{
    return replyNamesFile(m_fileName, path);
}

void FileLoad::request(ISendCommand *sender)
{
    if (!m_loaded && sender)
        sender->sendCommand(QStringLiteral("downloadFile"), m_fileName);
}

DirLoad::DirLoad(const QString &dirPath) : m_dirPath(dirPath) {}
DirLoad::~DirLoad() = default;
void DirLoad::lockGranted(const QString &) {}

bool DirLoad::matchesExactly(const QString &path) const
{
    return replyNamesDirectory(m_dirPath, path);
}

bool DirLoad::contains(const QString &path) const
{
    return replyInDirectory(m_dirPath, path);
}

void DirLoad::request(ISendCommand *sender)
{
    if (!m_loaded && sender)
        sender->sendCommand(QStringLiteral("syncDirDownload"), m_dirPath);
}

Loaders::Loaders() = default;

Loaders::~Loaders()
{
    // Files are destroyed before directories.
    m_files.clear();
    m_dirs.clear();
}

void Loaders::addFileLoad(FileLoad *load)
{
    // A null loader is dropped; a non-null one is owned from here on.
    if (load)
        m_files.emplace_back(load);
}

void Loaders::addDirLoad(DirLoad *load)
{
    if (load)
        m_dirs.emplace_back(load);
}

template <typename T>
static void removeFrom(std::vector<std::unique_ptr<T>> &list, T *load)
{
    if (!load)
        return;
    auto it = std::find_if(list.begin(), list.end(), [load](const auto &p) { return p.get() == load; });
    if (it != list.end())
        list.erase(it);
    else
        delete load;
}

void Loaders::removeFileLoad(FileLoad *load) { removeFrom(m_files, load); }
void Loaders::removeDirLoad(DirLoad *load) { removeFrom(m_dirs, load); }

// Compares pointers only and takes no ownership; null gives false unless a null entry were stored.
bool Loaders::hasFileLoad(const FileLoad *load) const
{
    return std::any_of(m_files.begin(), m_files.end(), [load](const auto &p) { return p.get() == load; });
}

bool Loaders::hasDirLoad(const DirLoad *load) const
{
    return std::any_of(m_dirs.begin(), m_dirs.end(), [load](const auto &p) { return p.get() == load; });
}

} // namespace zelk
