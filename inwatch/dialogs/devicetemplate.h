#pragma once
// What the select-instances dialog prepares for the input editor: for one
// device type, per parameter, the inputs to make for every chosen instance
// (name part, signal-on choice, states).

#include <QMap>
#include <QString>
#include <QStringList>

namespace inwatch {

// One input to make per chosen instance for one parameter.
class ParamTemplateLine
{
public:
    ParamTemplateLine() = default;
    ParamTemplateLine(int signalOnAlarm, const QString &name, const QStringList &states)
        : signalOnAlarm(signalOnAlarm), name(name), states(states) {}
    virtual ~ParamTemplateLine() = default;

    // Non-zero: the input signals on "Alarm"; zero: on "OK".
    int signalOnAlarm = 1;
    // The input is named instance + "_" + name.
    QString name;
    // The state values the input watches.
    QStringList states;
};

// The lines of one parameter, by line key (ascending key order is the
// order of use). Owns its lines.
class ParamTemplate
{
public:
    explicit ParamTemplate(const QString &param) : param(param) {}
    virtual ~ParamTemplate();
    ParamTemplate(const ParamTemplate &) = delete;
    ParamTemplate &operator=(const ParamTemplate &) = delete;

    // Adds a line under a new key: the parameter name, then the parameter
    // name followed by 1, 2, ... while taken. Returns the key.
    QString addLine(ParamTemplateLine *line);

    QString param;
    QMap<QString, ParamTemplateLine *> lines;
};

// The template of one device type: one entry per parameter that has lines.
// Owns its parameter templates.
class DeviceTemplate
{
public:
    DeviceTemplate() = default;
    virtual ~DeviceTemplate();
    DeviceTemplate(const DeviceTemplate &) = delete;
    DeviceTemplate &operator=(const DeviceTemplate &) = delete;

    int paramCount() const { return int(params.size()); }
    const QMap<QString, ParamTemplate *> &paramTemplates() const { return params; }
    // The template of param, made when missing.
    ParamTemplate *paramTemplate(const QString &param);
    // Adds a line to param's template; returns its key.
    QString addLine(const QString &param, ParamTemplateLine *line);
    // Removes the line of param under key; a parameter left without lines
    // is dropped.
    void removeLine(const QString &param, const QString &key);
    // Drops every parameter template.
    void clear();

    QMap<QString, ParamTemplate *> params;
    QString name;
    QString deviceType;
    DeviceTemplate *base = nullptr;
};

} // namespace inwatch
