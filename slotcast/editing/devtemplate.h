#pragma once
// One slot template of a device output: a family of like processes
// (instance stem + parameter ending) given slots in one step, and the
// device type of the device model that describes it. Its base slot, offset,
// prefix and instances live in the output's module file ([Templates] and
// [Instances] lines); its parameters and their slots in its device
// description file config/devicetypes/<system>_<output>_<template>.xml.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace slotcast {

// A parameter of a device description as the export writes it: a name and
// its slot (1 to kMaxSlot).
struct DescriptionParam
{
    QString name;
    int slot = 0;
};

class devTemplate
{
public:
    // A template called by the text when it holds no "=" (base slot 0, slot
    // offset 1, no prefix), else read from a [Templates] line:
    // name=base,offset,'prefix'. The value is everything after the first
    // "="; base and offset are its first two comma-separated fields (no
    // number reads as 0); the prefix is the rest after the second comma,
    // the text between its first and last "'" when it begins and ends with
    // one (so a prefix holding "'", "," or "=" reads back as written).
    explicit devTemplate(const QString &text = QString());
    virtual ~devTemplate();
    devTemplate(const devTemplate &) = default;
    devTemplate &operator=(const devTemplate &) = default;

    QString name() const { return templateName; }

    // Replaces paramSlots with the parameters of the description file at
    // path (emptied whatever the outcome). False when it cannot be read or
    // parsed, its root is not `device_description` or its `name` is not id.
    // A `param` with a non-empty name and a slot other than 0 counts (no
    // number reads as 0); a later equal name wins; slots are kept as read.
    bool loadDevDesc(const QString &path, const QString &id);
    // Writes the description file at path for type id: one `param` per
    // parameter whose slot is 1 to kMaxSlot, in name order. Without
    // parameters the file is removed (a template without parameters has
    // none). False, with the reason, when it cannot be written or removed;
    // the old file then stays as it was.
    bool saveDevDesc(const QString &path, const QString &id, QString *error = nullptr) const;

    // The [Templates] line: name=base,offset,'prefix'.
    QString templateLine() const;
    // The text after "=" of the [Instances] line: each instance followed by
    // ",", or "," alone without instances.
    QString instancesText() const;
    // Sets the instances from the text of an [Instances] line (empty pieces
    // dropped).
    void setInstancesText(const QString &text);

    int baseSlot = 0;
    QStringList instanceNames;
    QString prefix;
    int slotOffset = 1;
    QMap<QString, int> paramSlots;
    QString templateName;
};

// The name of a [Templates] or [Instances] line: the text before its first
// "=" (the whole line without one).
QString templateLineName(const QString &line);
// The text after the first "=" of a line; empty without one.
QString templateLineValue(const QString &line);

// Writes a device description file for type id with the given parameters,
// in the order given (the shared writer's layout, `<?xml version="1.0"?>`,
// UTF-8). False, with the reason, when it cannot be written; the old file
// then stays as it was.
bool writeDescriptionFile(const QString &path, const QString &id,
                          const QList<DescriptionParam> &params, QString *error = nullptr);

} // namespace slotcast
