#pragma once
// The transfers of an input-module page, without a widget: the current
// system's two loaders (its proc_def.cfg and its inputs folder) and the
// device-model loaders in one registry; what the page's host session tells
// of the replies, routed to the loader it belongs to; the requests a system
// needs; and what the page may write, read from the session's books. The
// page hears back through the calls it gives (Calls) and turns them into
// rows, panel reads and boxes (docs/widgets-inputs-page.md).

#include "config_alarm_utilities/documentloaders.h"
#include "config_alarm_utilities/hostsession.h"
#include "config_alarm_utilities/loaders.h"
#include "sdk/interfaces.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zelk {

class FileLoad_ProcDef;
class DirLoad_Inputs;

class InputTransfers : public QObject, public ISendCommand
{
    Q_OBJECT

public:
    // What the page does when something of its system came. Each may be
    // empty.
    struct Calls
    {
        // The process file arrived (its path in the tree) / its lock was
        // granted.
        std::function<void(const QString &path)> processFileArrived;
        std::function<void(const QString &path)> processFileLocked;
        // A module file of the inputs folder arrived (the reply's spelling).
        std::function<void(const QString &path)> moduleFileArrived;
        // The inputs folder's transfer is done / its lock was granted (the
        // folder's path in the tree).
        std::function<void(const QString &dir)> inputsDone;
        std::function<void(const QString &dir)> inputsLocked;
        // A module file of the inputs folder did not arrive.
        std::function<void(const QString &path)> moduleFileFailed;
        // The process file did not arrive: it is not held (a lock granted
        // for it went back).
        std::function<void()> processFileFailed;
        // A device-model list or description folder is now loaded.
        std::function<void()> documentArrived;
        // The host named the alarm systems (the "dir" reply's text).
        std::function<void(const QString &names)> systemNames;
    };

    // Listens to `session` (before the page does, so a reply is routed
    // before the page's box for it). `procFileArrivedLine` is the debug line
    // of the process file's arrival ("%s": the reply's path; empty: none),
    // `unknownResponseLine` the one of a download reply of a status the
    // page does not know.
    InputTransfers(HostSession &session, DocumentLoaders::ComplexSpecs complexSpecs,
                   const QLoggingCategory &(*category)(), QByteArray procFileArrivedLine,
                   QByteArray unknownResponseLine, Calls calls, QObject *parent = nullptr);
    ~InputTransfers() override;

    Q_DISABLE_COPY_MOVE(InputTransfers)

    // --- The current system ------------------------------------------------------
    QString system() const { return m_system; }
    // `system` becomes the current one with a fresh loader of its process
    // file (the one before goes); its path in the tree.
    QString enterProcessFile(const QString &system);
    // Asks for the process file unless it arrived (asked again when its lock
    // was refused: it comes as the repository has it now); true when it is
    // here to be read.
    bool requestProcessFile();
    // The inputs folder's loader of the current system, made or registered
    // again.
    void enterInputsFolder();
    // Whether the inputs folder is checked out anew (never loaded, or its
    // lock was refused): the page's list of it goes until it arrives.
    bool inputsNeedCheckout() const;
    // Asks for the inputs folder (a loaded one: the files of it that did
    // not arrive).
    void requestInputsFolder();
    // No current system: its loaders go.
    void leaveSystem();

    // The device-model lists and folders the page needs, asked for when
    // not loaded.
    void requestDocuments() { m_documents.request(*m_loaders, this); }
    DocumentLoaders &documents() { return m_documents; }

    QString processFilePath() const;
    QString inputsDirPath() const;

    // --- What the page may write (the session's books) --------------------------
    // The folder of this module file is locked for the page.
    bool isModuleWritable(const QString &fileName) const;
    bool isInputsWritable() const;
    // The process file arrived and its lock was granted.
    bool isProcFileWritable() const;
    // The files that arrived, but the device-model lists (only read, never
    // held).
    QStringList heldFiles() const;

    // --- ISendCommand ------------------------------------------------------------
    // What brings a file or folder is noted by the session, which takes only
    // the replies for what was asked.
    void sendCommand(const QString &op, const QString &arg) override;

    // A reply of the host: the system names of "dir" (systemNames) and a
    // download of a status no transfer knows are the page's own (written
    // to the log); the session takes every other.
    void reply(const config_plugin_reply &reply);

    // Forgets the loaders (the page goes).
    void forget();

private:
    const QLoggingCategory &lc() const { return m_category(); }
    void fileCame(const QString &path);
    void folderFileCame(const QString &dir, const QString &path);
    void folderDone(const QString &dir);
    void downloadFailed(const QString &path);
    void lockCame(const QString &path, bool isDir);
    void documentDelivered(DocumentLoaders::Delivery took, const char *notOurs,
                           const QString &path);
    void removeLoaders();

    HostSession &m_session;
    const QLoggingCategory &(*m_category)();
    const QByteArray m_procFileArrivedLine;
    const QByteArray m_unknownResponseLine;
    Calls m_calls;
    std::unique_ptr<Loaders> m_loaders;
    // The device-model loaders as one bundle (registered in m_loaders), and
    // the current system's two.
    DocumentLoaders m_documents;
    FileLoad_ProcDef *m_procDef = nullptr;
    DirLoad_Inputs *m_inputs = nullptr;
    QString m_system;
};

} // namespace zelk
