#pragma once
// What the select-instances dialog prepares for the input editor: for one
// device type, per parameter, the inputs to make for every chosen instance
// (name part, signal-on choice, states). The editor reads the parameters in
// name order and each parameter's lines in line-key order.
//
// Templates made with a name also register themselves, under a display
// name, in one registry of the plug-in; the registry starts with four
// entries that stand for no template.

#include <QMap>
#include <QString>
#include <QStringList>

namespace inwatch {

// One input to make per chosen instance for one parameter.
class ParamTemplateLine
{
public:
    ParamTemplateLine() = default;
    virtual ~ParamTemplateLine() = default;

    // True: the input signals on "Alarm"; false: on "OK".
    bool signalOnAlarm = true;
    // The input is named instance + "_" + name.
    QString name;
    // The state values the input watches.
    QStringList states;
};

// A record of the same shape, kept for what may hold per-instance lines.
class InstanceParamLine
{
public:
    InstanceParamLine() = default;
    virtual ~InstanceParamLine() = default;

    bool signalOnAlarm = true;
    QString name;
    QStringList states;
};

// The lines of one parameter by line key, iterated in key order (plain
// string order: "Gain", "Gain1", "Gain10", "Gain2"). A line's key is fixed
// when the line is made and does not follow its name. Owns its lines.
class ParamTemplate
{
public:
    explicit ParamTemplate(const QString &param) : param(param) {}
    virtual ~ParamTemplate();
    ParamTemplate(const ParamTemplate &) = delete;
    ParamTemplate &operator=(const ParamTemplate &) = delete;

    QString param;
    QMap<QString, ParamTemplateLine *> lines;
};

// The template of one device type: one entry per parameter that received
// lines, by parameter name. Owns its parameter templates, cannot be copied,
// and leaves the registry when destroyed.
class DeviceTemplate
{
public:
    using Params = QMap<QString, ParamTemplate *>;

    // An unnamed, unregistered template (the dialog's).
    DeviceTemplate();
    // Registered as "<name> - (<deviceType>)".
    DeviceTemplate(const QString &deviceType, const QString &name);
    // Derived from base (not owned): registered as
    // "<name> - (derived from <base's device type>)".
    DeviceTemplate(DeviceTemplate *base, const QString &name);
    virtual ~DeviceTemplate();
    DeviceTemplate(const DeviceTemplate &) = delete;
    DeviceTemplate &operator=(const DeviceTemplate &) = delete;

    // Deletes every parameter template with its lines.
    void clear();
    // The parameter's template, made empty when missing.
    ParamTemplate *paramTemplate(const QString &param);
    // True and out = the parameter's template when there is one; else false
    // and out = null.
    bool findParamTemplate(const QString &param, ParamTemplate *&out) const;
    // Deletes the parameter's line under key; the parameter's template
    // stays, even when it has no line left. Nothing when either is missing.
    void removeLine(const QString &param, const QString &key);
    // The device type of the root of the base chain, or the own one.
    QString deviceType() const;
    QString name() const { return m_name; }
    int paramCount() const { return int(params.size()); }
    // The live map, for iteration in parameter-name order.
    const Params &paramTemplates() const { return params; }

    // The registry of named templates, by display name.
    static bool isRegistered(const QString &displayName);
    // Empties out, then appends every display name in ascending order.
    static void registeredNames(QStringList &out);
    // Inserts the four built-in entries.
    static void fillRegistry();

    Params params;
    DeviceTemplate *base = nullptr;

private:
    void registerAs(const QString &displayName);

    QString m_name;
    QString m_deviceType;
};

} // namespace inwatch
