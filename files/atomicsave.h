#pragma once
// The one atomic save of the tree: every file the pages, the profile
// functions and the host write is replaced through it.
//
// The new bytes go to a temporary file beside the old one, created with the
// old file's mode (a new file gets 0666 less the umask, as any new file
// does); every write, the sync to disk and the close are checked, and only
// then does the temporary file take the name. On any failure the temporary
// file is removed and the old file stays as it was, whole: a full disk, a
// file-size limit or a failing disk never leaves a half-written or empty
// file behind a reported success. The writes are unbuffered, so the error
// comes from the step that failed, not from a flush no one checked.
//
// A symbolic link is not written through: it may lead out of the tree the
// caller keeps (a link placed in a working copy after the host made it), so
// a save of a path that is a link fails and the link and what it names stay
// as they were. Only a caller that means to follow one asks for it
// (Links::Follow): then the file the link names is the file replaced. A
// large old file is let go after the rename on a worker thread
// (replacedfile.h).
//
// Lowest floor of the tree: Qt Core only, one shared library (one test seam
// per process), used by the shared utilities, the profile functions and the
// host alike.

#include "files/files_export.h"

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

struct stat;

namespace zelk {

// The step of a save that failed.
enum class SaveStep {
    None,
    NotAFile,   // the path names a folder, a device, ...
    Link,       // the path is a symbolic link (Links::Refuse)
    ReadOnly,   // an existing file without a write bit, or one the user may not write
    Create,     // no temporary file could be made beside the file
    Write,
    Sync,
    Close,
    Rename,
};

// What the save does with an existing file whose mode has no write bit
// (readonlyfile.h). Pages never replace such a copy; the host, which hands
// out read-only copies, replaces its own.
enum class ReadOnlyFiles { Refuse, Replace };

// Whether a save syncs the file to disk before it takes the name (Each),
// or leaves that to its caller (Together): a writer of many files whose
// bytes are kept elsewhere too (the host's download of a folder from the
// repository) writes them all and syncs them with one syncFileSystem before
// it reports them written. A crash in between may leave such a file empty
// or old, never half of two versions; the next download mends it.
enum class FileSync { Each, Together };

// Whether a save refuses a path that is a symbolic link (the last part of
// it; the folders above are the caller's) or replaces the file it names.
enum class Links { Refuse, Follow };

struct SaveResult
{
    SaveStep failed = SaveStep::None;
    // Why, without the path: "the file is read-only", "no temporary file in
    // /x (Permission denied)", "No space left on device".
    QString reason;

    bool ok() const { return failed == SaveStep::None; }
    explicit operator bool() const { return ok(); }
};

// Replaces path with the parts, written one after the other.
ZELK_FILES_EXPORT SaveResult saveFileAtomically(const QString &path, const std::vector<QByteArrayView> &parts,
                                                ReadOnlyFiles readOnly = ReadOnlyFiles::Refuse,
                                                FileSync sync = FileSync::Each, Links links = Links::Refuse);
ZELK_FILES_EXPORT SaveResult saveFileAtomically(const QString &path, QByteArrayView bytes,
                                                ReadOnlyFiles readOnly = ReadOnlyFiles::Refuse,
                                                FileSync sync = FileSync::Each, Links links = Links::Refuse);

// Saves a file the caller has just seen not there (a listing of its folder
// had no entry of that name): made unnamed and named once whole, as
// saveFileAtomically makes a new file, without first looking for one at the
// path. Should the name be taken after all (a file, a folder, a symbolic
// link), the save is saveFileAtomically's (links refused). `status`, when
// given, gets the file's status once it has its name.
ZELK_FILES_EXPORT SaveResult saveAbsentFile(const QString &path, QByteArrayView bytes, ReadOnlyFiles readOnly,
                                            FileSync sync, struct stat *status = nullptr);

// Syncs to disk, in one call, everything written on the file system that
// holds path (a file or folder): the one sync of the files saved with
// FileSync::Together. Asks the SaveFault seam with SaveStep::Sync (and
// path) first. Fails at SaveStep::Sync with the system's reason.
ZELK_FILES_EXPORT SaveResult syncFileSystem(const QString &path);

// syncFileSystem(path) on a thread of its own, so the caller goes on with
// other work meanwhile and waits for the result only when it must report
// it. The path's file system is taken now (its folder opened here), the
// sync is run later. Syncs asked for while an earlier one runs are made by
// one syncfs of their file system once it is done (each still asks the
// SaveFault seam with its own path): that one sync comes after every write
// made before any of them was asked for, so each is as synced as by a sync
// of its own.
class ZELK_FILES_EXPORT PendingSync
{
public:
    // Waits for the sync, then tells how it went.
    SaveResult wait();
    bool done() const;

    struct State;
    explicit PendingSync(std::shared_ptr<State> state) : m_state(std::move(state)) {}

private:
    std::shared_ptr<State> m_state;
};

ZELK_FILES_EXPORT PendingSync syncFileSystemLater(const QString &path);

// Test seam: while a SaveFault lives, every save asks it before each step
// (Create, Write, Sync, Close, Rename) with the final path; a non-zero errno
// fails that step as the system would have (ENOSPC for a full disk, EIO,
// ...). One per process, whichever library saves. Faults do not nest.
class ZELK_FILES_EXPORT SaveFault
{
public:
    using Hook = std::function<int(const QString &path, SaveStep step)>;
    explicit SaveFault(Hook hook);
    // Fails `step` of every save with `error`.
    SaveFault(SaveStep step, int error);
    ~SaveFault();
    SaveFault(const SaveFault &) = delete;
    SaveFault &operator=(const SaveFault &) = delete;

    // How many saves the fault failed so far.
    int failures() const;
};

} // namespace zelk
