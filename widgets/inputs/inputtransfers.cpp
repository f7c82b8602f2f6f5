/*
 * Routes a HostSession's transfer signals for an input page to the current system's process-file
 * loader, its inputs-folder loader, or the device-model DocumentLoaders bundle, and reports to the
 * page through optional Calls. The constructor wires the signals; enterProcessFile and
 * enterInputsFolder set up the system's two loaders, and leaveSystem removes them. Both loaders
 * are raw pointers registered in the Loaders registry, and forget drops that registry. Requests go
 * out through the session, and the writability questions read the session's ledger.
 */
#include "inputtransfers.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "input_loaders.h"
#include "sdk/reply_log.h"

#include <QDebug>

namespace zelk {

InputTransfers::InputTransfers(HostSession &session, DocumentLoaders::ComplexSpecs complexSpecs,
                               const QLoggingCategory &(*category)(),
                               QByteArray procFileArrivedLine, QByteArray unknownResponseLine, Calls calls,
                               QObject *parent)
    : QObject(parent),
      m_session(session),
      m_category(category),
      m_procFileArrivedLine(std::move(procFileArrivedLine)),
      m_unknownResponseLine(std::move(unknownResponseLine)),
      m_calls(std::move(calls)),
      m_loaders(std::make_unique<Loaders>()),
      m_documents(complexSpecs)
{
    connect(&session, &HostSession::fileArrived, this, [this](const QString &path) { fileCame(path); });
    connect(&session, &HostSession::folderFileArrived, this, &InputTransfers::folderFileCame);
    connect(&session, &HostSession::dirLoaded, this, &InputTransfers::folderDone);
    // The reply itself is dropped; routing needs only the path.
    connect(&session, &HostSession::downloadFailed, this,
            [this](const QString &path, const config_plugin_reply &) { downloadFailed(path); });
    connect(&session, &HostSession::lockGranted, this, &InputTransfers::lockCame);
}

InputTransfers::~InputTransfers()
{
    // The registry and document loaders go before the remaining members are destroyed.
    forget();
}

void InputTransfers::forget()
{
    // m_loaders is null from here, so calls that reach it (enterProcessFile, requestDocuments,
    // removeLoaders) are not to follow forget.
    m_loaders.reset();
    m_documents.forget();
    m_procDef = nullptr;
    m_inputs = nullptr;
}

// ---------------------------------------------------------------------------
// The current system

QString InputTransfers::enterProcessFile(const QString &system)
{
    m_system = system;
    // The old loader is removed first, so only one process-file loader is registered.
    if (m_procDef)
        m_loaders->removeFileLoad(m_procDef);
    m_procDef = new FileLoad_ProcDef(
        zelk::processFilePath(system),
        {[this](const QString &replyPath, const QString &path) {
             // An empty line means no debug output; otherwise its %s takes the reply's path.
             if (!m_procFileArrivedLine.isEmpty())
                 qCDebug(lc(), m_procFileArrivedLine.constData(), qUtf8Printable(replyPath));
             if (m_calls.processFileArrived)
                 m_calls.processFileArrived(path);
         },
         [this](const QString &path) {
             if (m_calls.processFileLocked)
                 m_calls.processFileLocked(path);
         }});
    m_loaders->addFileLoad(m_procDef);
    return m_procDef->fileName();
}

bool InputTransfers::requestProcessFile()
{
    // enterProcessFile must come first, since m_procDef is read here.
    const QString path = m_procDef->fileName();
    // A refused file is forgotten, so it is asked for again and comes as the repository has it
    // now.
    if (m_session.ledger().isRefused(path))
        m_session.forgetFile(path);
    if (m_session.ledger().hasArrived(path))
        return true;
    qCDebug(lc()).noquote() << "checkoutFile - '" + path + "'";
    m_session.request({QStringLiteral("checkoutFile"), path, false});
    return false;
}

void InputTransfers::enterInputsFolder()
{
    // The inputs loader is made once and kept until leaveSystem. If it was taken out of the
    // registry, it is registered again.
    if (!m_inputs) {
        m_inputs = new DirLoad_Inputs(
            zelk::inputsDirPath(m_system),
            {[this](const QString &path) {
                 if (m_calls.moduleFileArrived)
                     m_calls.moduleFileArrived(path);
             },
             [this](const QString &, const QString &dir) {
                 qCDebug(lc(), "ZELK Acq :We have all the files");
                 if (m_calls.inputsDone)
                     m_calls.inputsDone(dir);
             },
             [this](const QString &dir) {
                 if (m_calls.inputsLocked)
                     m_calls.inputsLocked(dir);
             }});
        m_loaders->addDirLoad(m_inputs);
    } else if (!m_loaders->hasDirLoad(m_inputs)) {
        m_loaders->addDirLoad(m_inputs);
    }
}

bool InputTransfers::inputsNeedCheckout() const
{
    const QString dir = inputsDirPath();
    // A refused lock or a folder never loaded both need a fresh checkout.
    return m_session.ledger().isRefused(dir) || !m_session.ledger().isDirLoaded(dir);
}

void InputTransfers::requestInputsFolder()
{
    const QString dir = inputsDirPath();
    // The log line appears only when a checkout is needed; the request goes out in every case.
    if (inputsNeedCheckout())
        qCDebug(lc(), "Checking out DIR '%s'", qUtf8Printable(dir));
    m_session.request({QStringLiteral("checkoutDir"), dir, true});
}

void InputTransfers::leaveSystem()
{
    removeLoaders();
    m_system.clear();
}

void InputTransfers::removeLoaders()
{
    m_loaders->removeFileLoad(m_procDef);
    m_procDef = nullptr;
    // The pointers are nulled so later routing finds no system loader.
    m_loaders->removeDirLoad(m_inputs);
    m_inputs = nullptr;
}

QString InputTransfers::processFilePath() const
{
    // A null string when no system was entered.
    return m_procDef ? m_procDef->fileName() : QString();
}

QString InputTransfers::inputsDirPath() const
{
    return m_inputs ? m_inputs->dirPath() : QString();
}

// ---------------------------------------------------------------------------
// What the page may write

bool InputTransfers::isModuleWritable(const QString &fileName) const
{
    // Example: "inputs/a.cfg" has its slash at 6 and is checked against folder "inputs". A name
    // without a slash, or one starting with it, is never writable.
    const int slash = fileName.lastIndexOf(QLatin1Char('/'));
    return slash > 0 && m_session.ledger().isDirLocked(fileName.left(slash));
}

bool InputTransfers::isInputsWritable() const
{
    return m_inputs && m_session.ledger().isDirLocked(m_inputs->dirPath());
}

bool InputTransfers::isProcFileWritable() const
{
    return m_procDef && m_session.ledger().isHeld(m_procDef->fileName());
}

QStringList InputTransfers::heldFiles() const
{
    QStringList files = m_session.ledger().arrivedFiles();
    // removeAll drops every copy of each device-model list.
    for (const QString &document : m_documents.fileNames())
        files.removeAll(document);
    return files;
}

void InputTransfers::sendCommand(const QString &op, const QString &arg)
{
    // File operations and folder operations go through separate session calls; any other op is
    // sent as is.
    if (op == QLatin1String("downloadFile") || op == QLatin1String("checkoutFile")
        || op == QLatin1String("lock"))
        m_session.askFile(op, arg);
    else if (op == QLatin1String("syncDirDownload") || op == QLatin1String("checkoutDir"))
        m_session.askDir(op, arg);
    else
        m_session.send(op, arg);
}

void InputTransfers::reply(const config_plugin_reply &reply)
{
    if (reply.op == QLatin1String("dir")) {
        zelk::logReply(reply);
        // The system names travel in the reply's error field and are passed on only for an OK
        // status.
        if (reply.status == config_plugin_reply::OK && m_calls.systemNames)
            m_calls.systemNames(reply.error);
        return;
    }
    // A download of a status above DONE or below zero is only logged and never reaches the
    // session.
    if (reply.op == QLatin1String("download")
        && (reply.status > config_plugin_reply::DONE || reply.status < 0)) {
        zelk::logReply(reply);
        qCDebug(lc(), "%s", m_unknownResponseLine.constData());
        return;
    }
    m_session.commandReply(reply);
}

// ---------------------------------------------------------------------------
// What the session tells

void InputTransfers::documentDelivered(DocumentLoaders::Delivery took, const char *notOurs,
                                       const QString &path)
{
    // Only a newly loaded document is reported to the page. A path belonging to no document loader
    // is only logged.
    if (took == DocumentLoaders::Delivery::NowLoaded) {
        if (m_calls.documentArrived)
            m_calls.documentArrived();
    } else if (took == DocumentLoaders::Delivery::NotOurs) {
        qCDebug(lc(), notOurs, qUtf8Printable(path));
    }
}

void InputTransfers::fileCame(const QString &path)
{
    // The process file is matched by exact path before the documents are asked.
    if (m_procDef && m_procDef->fileName() == path) {
        m_procDef->fileArrived(path);
        return;
    }
    // A list the open module's inputs are looked up in.
    documentDelivered(m_documents.fileArrived(path), "File is %s", path);
}

void InputTransfers::folderFileCame(const QString &dir, const QString &path)
{
    // Only a module file directly in the current inputs folder belongs to it.
    if (m_inputs && m_inputs->dirPath() == dir)
        m_inputs->fileArrived(path);
    else
        qCDebug(lc(), "File is %s", qUtf8Printable(path));
}

void InputTransfers::folderDone(const QString &dir)
{
    // A folder other than the inputs folder is offered to the document loaders.
    if (m_inputs && m_inputs->dirPath() == dir) {
        m_inputs->dirDone(dir);
        return;
    }
    documentDelivered(m_documents.dirDone(dir), "doDone:no handler for file '%s'", dir);
}

void InputTransfers::downloadFailed(const QString &path)
{
    const QString prefix = m_inputs ? m_inputs->dirPath() + QLatin1Char('/') : QString();
    // Example: with folder "sys/inputs", "sys/inputs/m.cfg" is a module failure.
    // "sys/inputs/sub/m.cfg" has a slash past the prefix and falls through to the process-file
    // check and then to the documents.
    if (m_inputs && path.startsWith(prefix) && !path.mid(prefix.size()).contains(QLatin1Char('/'))) {
        if (m_calls.moduleFileFailed)
            m_calls.moduleFileFailed(path);
    } else if (m_procDef && m_procDef->fileName() == path) {
        if (m_calls.processFileFailed)
            m_calls.processFileFailed();
    } else {
        m_documents.fileFailed(path);
    }
}

void InputTransfers::lockCame(const QString &path, bool isDir)
{
    // Locks for any other path are ignored.
    if (isDir && m_inputs && m_inputs->dirPath() == path)
        m_inputs->lockGranted(path);
    else if (!isDir && m_procDef && m_procDef->fileName() == path)
        m_procDef->lockGranted(path);
}

} // namespace zelk
