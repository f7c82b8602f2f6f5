#pragma once
// The log settings of one process of the current alarm system while a
// database output module file is open: the device name and user group
// logged with the process, its level and the six texts logged for its
// states. (Other plug-ins have unrelated classes of this name.)

#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace logvault {

class cProcess
{
public:
    // The name; empty texts, Level 0.
    explicit cProcess(const QString &name);
    virtual ~cProcess();

    QString name;
    QString Device;
    QString UserGroup;
    QString OK;
    QString Fail;
    QString Ack;
    QString Ignore;
    QString Latched;
    QString Unknown;
    int Level = 0;   // 0 (not set) or 1 to 5

    // Key lines of the process's section that the reader does not take, as
    // read; written back after Level.
    QStringList otherLines;

    // Whether any of the six log texts is set: only such a record gets a
    // section in the file (or one that carries lines kept from reading).
    bool hasText() const;
};

// The process records: name to owned record, ordered by name in UTF-16
// code-unit order. Look names up with findProcess (never operator[]):
// looking a name up never adds an entry.
using ProcessMap = std::map<QString, std::unique_ptr<cProcess>>;

// The record of name; null when there is none (the map is not changed).
cProcess *findProcess(const ProcessMap &processes, const QString &name);

// Whether level is a level a record holds as set: 1 to 5.
inline bool isLevel(int level) { return level >= 1 && level <= 5; }

} // namespace logvault
