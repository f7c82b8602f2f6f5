#include "typedocument.h"

#include "descriptionedit.h"
#include "typelistedit.h"

#include "typeforge/logging.h"

#include "config_alarm_utilities/localdirs.h"

#include <QFileInfo>

#include <algorithm>

namespace typeforge {

const QString TypeDocument::kList = QStringLiteral("config/devicetypes.xml");
const QString TypeDocument::kTemplates = QStringLiteral("config/template/");
const QString TypeDocument::kDescriptions = QStringLiteral("config/devicetypes/");

QString TypeDocument::typePath(const QString &type)
{
    return kDescriptions + type + QLatin1String(".xml");
}

TypeDocument::TypeDocument(const QString &rootDir, const zelk::TransferLedger &books,
                           DescriptionEdit *description, TypeListEdit *list, QObject *parent)
    : zelk::PageDocument(parent), m_rootDir(rootDir), m_books(books), m_description(description),
      m_list(list)
{
}

QString TypeDocument::local(const QString &path) const
{
    return m_rootDir + QLatin1Char('/') + path;
}

zelk::FileStamp TypeDocument::stampOf(const QString &path) const
{
    return zelk::FileStamp::of(local(path));
}

bool TypeDocument::isHeld(const QString &path) const
{
    return m_books.isHeld(path);
}

bool TypeDocument::currentShown() const
{
    return !m_currentType.isEmpty() && m_description->loadedType() == m_currentType;
}

void TypeDocument::noteNewType(const QString &type)
{
    if (!m_newTypes.contains(type))
        m_newTypes << type;
}

QList<zelk::PageDocument::Request> TypeDocument::needs(const QString &) const
{
    return {{QStringLiteral("checkoutFile"), kList, false},
            {QStringLiteral("syncDirDownload"), kTemplates, true}};
}

bool TypeDocument::knownWithoutDownload(const QString &path) const
{
    if (!path.startsWith(kDescriptions) || !path.endsWith(QLatin1String(".xml")))
        return false;
    return m_newTypes.contains(QFileInfo(path).completeBaseName());
}

bool TypeDocument::isModified() const
{
    return m_list->hasChanges() || m_description->hasChanges();
}

void TypeDocument::load(const QString &path)
{
    if (path == kList)
        loadList();
    else if (path == kTemplates)
        emit templatesArrived(local(kTemplates));
    else if (path == typePath(m_currentType) && !currentShown())
        loadCurrentType();
    else
        emit stateChanged();
}

void TypeDocument::loadList()
{
    m_listTime = stampOf(kList);
    if (!m_list->load(local(kList)))
        emit notice(Notice::Information, QStringLiteral("Information"), m_list->loadError());
    emit listRead(m_currentType);
    emit stateChanged();
}

void TypeDocument::loadCurrentType()
{
    m_typeTime = stampOf(typePath(m_currentType));
    if (!m_description->load(local(kDescriptions), m_currentType))
        emit notice(Notice::Information, QStringLiteral("Information"), m_description->loadError());
    emit stateChanged();
}

bool TypeDocument::saveCurrentType()
{
    if (m_currentType.isEmpty() || !isHeld(typePath(m_currentType)) || !currentShown())
        return true;
    m_description->flush();
    // A description only looked at stays as it is; a type made here gets
    // its file.
    const QFileInfo file(local(typePath(m_currentType)));
    if (!m_description->hasChanges() && (file.exists() || file.isSymLink()))
        return true;
    const QString failed = zelk::makeFolderLevels(m_rootDir, QStringLiteral("config/devicetypes"));
    if (!failed.isEmpty()) {
        emit notice(Notice::Critical, QStringLiteral("Device type edit"),
                    QStringLiteral("Could not Create directory\n") + failed + QStringLiteral(".\n\n"));
        return false;
    }
    if (!m_description->save(local(kDescriptions), m_currentType)) {
        emit notice(Notice::Critical, QStringLiteral("Error"), m_description->saveError());
        return false;
    }
    m_typeTime = stampOf(typePath(m_currentType));
    noteWritten(typePath(m_currentType));
    return true;
}

bool TypeDocument::saveList()
{
    // A list nobody changed here is not written (its bytes stay).
    if (!listLocked() || !m_list->hasChanges())
        return true;
    if (!m_list->save(local(kList))) {
        emit notice(Notice::Critical, QStringLiteral("Error"), m_list->saveError());
        return false;
    }
    m_list->changesApplied();
    m_listTime = stampOf(kList);
    noteWritten(kList);
    return true;
}

bool TypeDocument::readChangedFiles()
{
    // Another page wrote the list or the shown type's file since this page
    // read or wrote it: it is read again with this page's changes on top
    // (the list's types made and deleted here; the description's
    // parameters changed here), so what the other page applied stays and
    // so does what was changed here.
    if (listLocked()) {
        const zelk::FileStamp now = stampOf(kList);
        if (!now.isNull() && now != m_listTime) {
            qCDebug(lcTypeforge, "device_type_edit: %s changed on disk - read again under the changes made here",
                    qUtf8Printable(kList));
            loadList();
            if (!m_list->isLoaded())
                return false;
        }
    }
    if (!currentShown() || !isHeld(typePath(m_currentType)))
        return true;
    const QString path = typePath(m_currentType);
    const zelk::FileStamp now = stampOf(path);
    if (now.isNull() || now == m_typeTime)
        return true;
    qCDebug(lcTypeforge, "device_type_edit: %s changed on disk - read again under the changes made here",
            qUtf8Printable(path));
    if (!m_description->hasChanges()) {
        loadCurrentType();
        return currentShown();
    }
    if (!m_description->reloadKeepingChanges(local(kDescriptions))) {
        // The changes stay; nothing is written over the file.
        emit notice(Notice::Critical, QStringLiteral("Error"), m_description->loadError());
        return false;
    }
    m_typeTime = now;
    emit stateChanged();
    return true;
}

bool TypeDocument::save()
{
    // Applied while another page is shown (the host closing its pages),
    // what another page wrote since is read first, as when shown: the
    // page's older copy is not written over it. A file another page wrote
    // that does not read now is not written over; the changes stay.
    return readChangedFiles() && saveCurrentType() && saveList();
}

QList<zelk::PageDocument::Upload> TypeDocument::uploads(const zelk::TransferLedger &books, bool saved) const
{
    if (!saved)
        return {};
    // Only what this page wrote and the repository does not have yet: a
    // file only looked at is not uploaded; a deleted type's file is not
    // there, so nothing is sent for it.
    QStringList files = m_owedUploads.keys();
    std::sort(files.begin(), files.end());
    QList<Upload> out;
    for (const QString &file : std::as_const(files)) {
        if (!books.isHeld(file) || !QFileInfo(local(file)).isFile())
            continue;
        m_uploadedWrite.insert(file, m_owedUploads.value(file));
        out.append({file, false});
    }
    return out;
}

void TypeDocument::uploaded(const QString &path)
{
    // The repository has the file as this page last wrote it.
    if (m_owedUploads.value(path) == m_uploadedWrite.value(path))
        m_owedUploads.remove(path);
}

} // namespace typeforge
