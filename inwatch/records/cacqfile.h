#pragma once
#include <QDateTime>
#include <QString>

namespace inwatch {

// One input module file "config/alarms/<system>/inputs/al_acq_NNNN.cfg" as
// an entry of a plug-in's module list.
class cAcqFile
{
public:
    // fileName: the path relative to the root of the working copy.
    cAcqFile(const QString &fileName, const QString &name, int number,
             const QString &configTool, bool db);
    virtual ~cAcqFile();

    QString name() const { return m_name; }
    QString fileName() const { return m_fileName; }
    QString configTool() const { return m_configTool; }
    int number() const { return m_number; }
    QDateTime lastModified() const { return m_lastModified; }
    // The [System] Module value the file was listed with ended in "db".
    bool isDb() const { return m_db; }
    // Saved locally and still to be uploaded.
    bool isModified() const { return m_modified; }

    void setModified() { m_modified = true; }
    void clearModified() { m_modified = false; }
    void setName(const QString &name) { m_name = name; }
    void setConfigTool(const QString &configTool) { m_configTool = configTool; }
    // Stores the last-modified time of the file at path (null when it does
    // not exist).
    void setLastModified(const QString &path);

private:
    bool m_modified = false;
    QString m_name;
    int m_number;
    QDateTime m_lastModified;
    QString m_configTool;
    QString m_fileName;
    bool m_db;
};

} // namespace inwatch
