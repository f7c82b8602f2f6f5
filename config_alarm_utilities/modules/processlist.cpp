#include "processlist.h"
#include "config_alarm_utilities/logging.h"

#include "latin1text.h"
#include "moduleframe.h"
#include "sections.h"

#include <QDebug>
#include <QFileInfo>

namespace zelk {

ProcessList::Load ProcessList::load(const QString &fullPath)
{
    if (!QFileInfo(fullPath).isFile()) {
        qCDebug(lcUtilities).noquote() << "File not valid - " + fullPath;
        return Load::NotAFile;
    }
    const FileStamp now = FileStamp::of(fullPath);
    if (!m_stamp.isNull() && now == m_stamp)
        return Load::Unchanged;
    QByteArray bytes;
    QString error;
    if (!ModuleFrame::readFile(fullPath, &bytes, &error)) {
        qCDebug(lcUtilities).noquote() << "Cannot read " + fullPath + " - " + error;
        return Load::Unreadable;
    }
    read(bytes);
    m_stamp = now;
    return Load::Loaded;
}

void ProcessList::read(QByteArrayView bytes)
{
    m_processes.clear();
    const QByteArrayView body = withoutByteOrderMark(bytes);
    forEachSection(QLatin1String(body.data(), body.size()), [this](const Latin1Section &s) {
        if (!s.hasHeader || s.name.isEmpty())
            return;
        ProcessEntry entry;
        entry.name = s.name.toString();
        // The last Group line of the section counts.
        for (auto l = s.lines.crbegin(); l != s.lines.crend(); ++l) {
            const bool hasEquals = l->raw.size() > l->key.size();
            if (!l->comment && hasEquals && trimmedStart(l->key) == QLatin1String("Group")) {
                entry.group = trimmedEnd(l->value).toString();
                break;
            }
        }
        m_processes.append(std::move(entry));
    }, HeaderRule::Enclosed);
}

} // namespace zelk
