#pragma once
// Snapshots of one table row, taken while rows are duplicated: a device row,
// a view row and a group row. Each holds the cells as text; the field order
// and the constructor's argument order are the panel's own.

#include <QString>

namespace rosterbook {

class deviceRow
{
public:
    deviceRow(const QString &name, const QString &altId, const QString &type,
              const QString &device, const QString &offset, const QString &complex,
              const QString &refMisc, const QString &location)
        : complex(complex), refMisc(refMisc), location(location), offset(offset),
          device(device), type(type), name(name), altId(altId)
    {
    }
    virtual ~deviceRow() = default;

    QString complex;
    QString refMisc;   // the further text of `ref`
    QString location;
    QString offset;
    QString device;
    QString type;
    QString name;      // the instance name
    QString altId;
};

class viewRow
{
public:
    viewRow(const QString &name, const QString &altId, const QString &type,
            const QString &location)
        : name(name), type(type), location(location), altId(altId)
    {
    }
    virtual ~viewRow() = default;

    QString name;      // the instance name
    QString type;
    QString location;
    QString altId;
};

class groupRow
{
public:
    groupRow(const QString &name, const QString &instance) : instance(instance), name(name) {}
    virtual ~groupRow() = default;

    QString instance;  // the member instance
    QString name;      // the group name
};

} // namespace rosterbook
