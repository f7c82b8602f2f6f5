#pragma once
#include <QString>

#include <memory>
#include <vector>

class ISendCommand;

namespace zelk {

// One file the plug-in asked the host for. A subclass reads the file in
// fileArrived() and calls setLoaded() once it has.
class FileLoad
{
public:
    explicit FileLoad(const QString &fileName);
    virtual ~FileLoad();

    // The host delivered the file. `path` is the reply's value, which may
    // differ from fileName() in letter case: read fileName(), not `path`.
    virtual void fileArrived(const QString &path) = 0;
    virtual void lockGranted(const QString &path);

    QString fileName() const { return m_fileName; }
    // Where the host put the file, as its delivery named it (relative to
    // the working copy's root); empty until it arrived.
    QString localPath() const { return m_localPath; }
    void setLocalPath(const QString &path) { m_localPath = path; }
    // Whether a reply's path names this file: letter case is ignored
    // (zelk::replyFilePath; a page with several files asks that function
    // with all of them, so its own spelling comes first).
    bool matches(const QString &path) const;
    bool isLoaded() const { return m_loaded; }
    void setLoaded() { m_loaded = true; }
    // Sends "downloadFile" unless the file has loaded.
    void request(ISendCommand *sender);

private:
    QString m_fileName;
    QString m_localPath;
    bool m_loaded = false;
};

// One directory the plug-in asked the host for.
class DirLoad
{
public:
    explicit DirLoad(const QString &dirPath);   // no trailing "/"
    virtual ~DirLoad();

    virtual void fileArrived(const QString &path) = 0;
    virtual void dirDone(const QString &path) = 0;
    virtual void lockGranted(const QString &path);

    QString dirPath() const { return m_dirPath; }
    // The directory itself; letter case counts.
    bool matchesExactly(const QString &path) const;
    // The directory itself or a path below it ("inputsOld" is not below
    // "inputs"); letter case counts.
    bool contains(const QString &path) const;
    bool isLoaded() const { return m_loaded; }
    void setLoaded() { m_loaded = true; }
    // Sends "syncDirDownload" unless the directory has loaded.
    void request(ISendCommand *sender);

private:
    QString m_dirPath;
    bool m_loaded = false;
};

// Owns a plug-in's loaders. It routes no replies: the owner looks at its
// loaders in its own order.
class Loaders
{
public:
    Loaders();
    virtual ~Loaders();
    Loaders(const Loaders &) = delete;
    Loaders &operator=(const Loaders &) = delete;

    void addFileLoad(FileLoad *load);
    void addDirLoad(DirLoad *load);
    // Deletes the loader, registered or not; null does nothing.
    void removeFileLoad(FileLoad *load);
    void removeDirLoad(DirLoad *load);
    bool hasFileLoad(const FileLoad *load) const;
    bool hasDirLoad(const DirLoad *load) const;

    int fileLoadCount() const { return int(m_files.size()); }
    int dirLoadCount() const { return int(m_dirs.size()); }
    FileLoad *fileLoadAt(int i) const { return m_files.at(size_t(i)).get(); }
    DirLoad *dirLoadAt(int i) const { return m_dirs.at(size_t(i)).get(); }

private:
    std::vector<std::unique_ptr<FileLoad>> m_files;
    std::vector<std::unique_ptr<DirLoad>> m_dirs;
};

} // namespace zelk
