#include "cinput.h"
#include "linkguard/logging.h"

#include "alarmtypes.h"
#include "cells.h"
#include "linkguard/constants.h"

#include "config_alarm_utilities/modules/latin1text.h"
#include "config_alarm_utilities/modules/moduleframe.h"
#include "sdk/interfaces.h"

#include <QDebug>

#include <algorithm>
#include <charconv>

namespace linkguard {

namespace {

IGetDocuments *g_documents = nullptr;

const QLatin1String kName("Name");
const QLatin1String kSourceTypeKey("SourceType");
const QLatin1String kDriverInstance("DriverInstance");
const QLatin1String kDriverNumber("DriverNumber");
const QLatin1String kResilience("Resilience");
const QLatin1String kDriverName("DriverName");
const QLatin1String kWorkstation("Workstation");
const QLatin1String kAlarmType("AlarmType");
const QLatin1String kPresenceAlarm("PresenceAlarm");
const QLatin1String kResilienceAlarm("ResilienceAlarm");
const QLatin1String kConfigAlarm("ConfigAlarm");
const QLatin1String kBreakageAlarm("BreakageAlarm");
const QLatin1String kTreat("TreatRxBrokenAsRxOnly");

QString cell(const QStringList &cells, int column)
{
    return column < cells.size() ? cells.at(column) : QString();
}

// "YES" in any letter case.
template<class View>
bool isYes(View value)
{
    if (value.size() != 3)
        return false;
    const char *yes = "yes";
    for (int i = 0; i < 3; ++i) {
        char16_t c = zelk::codeOf(value.at(i));
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        if (c != char16_t(yes[i]))
            return false;
    }
    return true;
}

// A whole decimal number (blanks around it allowed), as the file's
// numbers are read; false for anything else, a number beyond int included.
template<class View>
bool wholeNumber(View text, int *value)
{
    if (text.isEmpty())
        return false;
    qint64 plain = 0;
    if (zelk::plainInteger(text, plain)) {
        *value = int(plain);
        return true;
    }
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    if (ok)
        *value = n;
    return ok;
}

void appendKey(QByteArray &out, const char *key, QStringView value)
{
    out.append(key);
    out.append('=');
    zelk::appendKeyValue(out, value, zelk::HeaderRule::LeadingBracket);
    out.append('\n');
}

void appendNumber(QByteArray &out, int value)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end - digits);
}

void appendNumberKey(QByteArray &out, const char *key, int value)
{
    out.append(key);
    out.append('=');
    appendNumber(out, value);
    out.append('\n');
}

} // namespace

// ---------------------------------------------------------------------------
// The keys of an input

namespace {

const QLatin1String kKeyNames[keys::KeyCount] = {
    kName, kSourceTypeKey, kDriverInstance, kDriverNumber, kResilience, kDriverName, kAlarmType,
    kPresenceAlarm, kResilienceAlarm, kConfigAlarm, kBreakageAlarm, kTreat};

template<class View>
int keyIndexOf(View key)
{
    for (int k = 0; k < keys::KeyCount; ++k) {
        if (key.size() == kKeyNames[k].size() && key == kKeyNames[k])
            return k;
    }
    // Workstation1, Workstation2, ...: the list is written from the record.
    const qsizetype tag = kWorkstation.size();
    if (key.size() <= tag || key.size() > tag + 9 || !key.startsWith(kWorkstation)
        || key.at(tag) == QLatin1Char('0'))
        return -1;
    int n = 0;
    for (qsizetype i = tag; i < key.size(); ++i) {
        const char16_t c = zelk::codeOf(key.at(i));
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return keys::KeyCount + n;
}

} // namespace

int keys::indexOf(QLatin1String key)
{
    return keyIndexOf(key);
}

int keys::indexOf(QStringView key)
{
    return keyIndexOf(key);
}

// ---------------------------------------------------------------------------
// The input

cInput::cInput(const QMap<QString, QString> &keys, const QString &sectionName_,
               const QStringList &commentLines_)
    : sectionName(sectionName_)
{
    if (!read(keys))
        qCDebug(lcLinkguard, "ZELK Acq :Load Settings Failed");
    number = std::max(0, zelk::inputNumberOfSection(QLatin1String(sectionName_.toLatin1())));
    if (!commentLines_.isEmpty())
        commentLines = commentLines_;
}

cInput::cInput(int number_, const QString &name_)
    : sectionName(sectionNameOf(number_)), name(name_), number(number_)
{
}

cInput::cInput(int number_, const QStringList &cells)
    : sectionName(sectionNameOf(number_)), name(cell(cells, ColName)), number(number_)
{
    instance = cell(cells, ColInstance);
    instanceMode = !instance.isEmpty();
    if (instanceMode)
        deviceType = cell(cells, ColDeviceType);
    const ResilienceCell resilience = parseResilience(cell(cells, ColResilience));
    resilienceMode = resilience.mode;
    if (resilience.mode != 0)
        resilienceCount = resilience.count;
    // A workstation is listed once.
    const WorkstationList listed = parseWorkstations(cell(cells, ColWorkstations));
    for (int i = 0; i < listed.count(); ++i)
        workstations.addUnique(listed.at(i));
    const DriverNameCell driver = parseDriverName(cell(cells, ColDriverName));
    byName = driver.byName;
    driverName = driver.name;
    driverNumber = parseDriverNumber(cell(cells, ColSlotNo), -1);
    setAlarmFlags(alarmFlagsOfText(cell(cells, ColAlarmType)));
}

cInput::cInput(int number_, const cInput &source, const QString &instance_, const QString &name_,
               int offset, IGetDocuments *documents)
    : cInput(source)
{
    number = number_;
    sectionName = sectionNameOf(number_);
    name = name_;
    if (instanceMode) {
        if (!instance_.isEmpty()) {
            instance = instance_;
            lookUpInstance(documents ? documents : g_documents);
        }
    } else if (driverNumber >= 0) {
        driverNumber += offset;
    }
}

cInput::~cInput() = default;

void cInput::lookUpInstance(IGetDocuments *documents)
{
    Document_Instances *instances = documents ? documents->instances() : nullptr;
    deviceType = instances ? instances->typeOfInstance(instance) : QString();
    driverNumber = -1;
    int device = -1, offset = 0;
    QString type;
    if (instances && instances->instanceAddress(instance, device, offset, type))
        driverNumber = device;
}

bool cInput::read(const QMap<QString, QString> &map, IGetDocuments *documents)
{
    MapInputKeys own;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        own.take(it.key(), it.value());
    own.any = !map.isEmpty();
    return readKeys(own, documents);
}

bool cInput::read(const InputKeys &keys, IGetDocuments *documents)
{
    return readKeys(keys, documents);
}

bool cInput::read(const MapInputKeys &keys, IGetDocuments *documents)
{
    return readKeys(keys, documents);
}

template<class View>
bool cInput::readKeys(const BasicInputKeys<View> &keys, IGetDocuments *documents)
{
    if (!keys.any) {
        qCDebug(lcLinkguard, "ZELK Acq :Section NULL");
        return false;
    }
    // A section without a Name is read all the same (the list then marks
    // the row), so a save keeps what it holds.
    const View nameValue = keys.value(keys::Name);
    const bool named = !nameValue.isEmpty();
    if (named)
        name = nameValue.toString();

    const View resilience = keys.value(keys::Resilience);
    int count = 0;
    if (resilience == QLatin1String("No")) {
        resilienceMode = 1;
        resilienceCount = 1;
    } else if (resilience == QLatin1String("Yes")) {
        resilienceMode = 2;
        resilienceCount = 2;
    } else if (wholeNumber(resilience, &count)) {
        resilienceMode = 3;
        resilienceCount = count;
    }

    instanceMode = false;
    const View number = keys.value(keys::DriverNumber);
    if (!number.isEmpty())
        driverNumber = zelk::parseInteger(number);
    const View instanceValue = keys.value(keys::DriverInstance);
    if (!instanceValue.isEmpty()) {
        instanceMode = true;
        instance = instanceValue.toString();
        lookUpInstance(documents);
    }

    keys.forEachWorkstation(
        [this](View value) { workstations.addUnique(zelk::parseInteger(value)); });

    const View driver = keys.value(keys::DriverName);
    if (!driver.isEmpty()) {
        byName = true;
        driverName = driver.toString();
        // Without a launch list there is nothing to look the workstations
        // up in: those of the file stay, so a save keeps them.
        if (Document_Launch *launch = documents ? documents->launch() : nullptr) {
            workstations.clear();
            launch->workstationsOf(driverName, QString::number(driverNumber), workstations);
        }
    }

    const View alarmView = keys.value(keys::AlarmType);
    if (!alarmView.isEmpty()) {
        const QString alarmType = alarmView.toString().toUpper();
        if (alarmType == QLatin1String("ALL")) {
            presenceAlarm = resilienceAlarm = configAlarm = true;
        } else {
            presenceAlarm = alarmType.contains(QLatin1String("PRESENCE"));
            resilienceAlarm = alarmType.contains(QLatin1String("RESILIENCE"));
            configAlarm = alarmType.contains(QLatin1String("CONFIG"));
        }
        breakageAlarm = false;
    }
    if (isYes(keys.value(keys::PresenceAlarm)))
        presenceAlarm = true;
    if (isYes(keys.value(keys::ResilienceAlarm)))
        resilienceAlarm = true;
    if (isYes(keys.value(keys::ConfigAlarm)))
        configAlarm = true;
    if (isYes(keys.value(keys::BreakageAlarm)))
        breakageAlarm = true;
    if (isYes(keys.value(keys::TreatRxBrokenAsRxOnly)))
        treatRxBrokenAsRxOnly = true;
    return named;
}

void cInput::write(QByteArray &out) const
{
    out.append("[Input_");
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    for (auto n = end - digits; n < 4; ++n)
        out.append('0');
    out.append(digits, end - digits);
    out.append("]\n");
    appendKey(out, "Name", name);
    out.append("SourceType=");
    out.append(kSourceType.data(), kSourceType.size());
    out.append('\n');
    if (instanceMode)
        appendKey(out, "DriverInstance", instance);
    else
        appendNumberKey(out, "DriverNumber", driverNumber);
    switch (resilienceMode) {
    case 1:
        out.append("Resilience=No\n");
        break;
    case 2:
        out.append("Resilience=Yes\n");
        break;
    case 3:
        appendNumberKey(out, "Resilience", resilienceCount);
        break;
    default:
        break;
    }
    if (byName)
        appendKey(out, "DriverName", driverName);
    for (int i = 0; i < workstations.count(); ++i) {
        out.append("Workstation");
        appendNumber(out, i + 1);
        out.append('=');
        appendNumber(out, workstations.at(i));
        out.append('\n');
    }
    if (presenceAlarm || resilienceAlarm || configAlarm || breakageAlarm) {
        out.append(presenceAlarm ? "PresenceAlarm=Yes\n" : "PresenceAlarm=No\n");
        out.append(resilienceAlarm ? "ResilienceAlarm=Yes\n" : "ResilienceAlarm=No\n");
        out.append(configAlarm ? "ConfigAlarm=Yes\n" : "ConfigAlarm=No\n");
        out.append(breakageAlarm ? "BreakageAlarm=Yes\n" : "BreakageAlarm=No\n");
    }
    if (treatRxBrokenAsRxOnly)
        out.append("TreatRxBrokenAsRxOnly=Yes\n");
    for (const QString &line : otherLines) {
        zelk::appendLatin1(out, line);
        out.append('\n');
    }
    for (const QString &line : commentLines) {
        zelk::appendLatin1(out, line);
        out.append('\n');
    }
}

void cInput::setDocuments(IGetDocuments *documents)
{
    g_documents = documents;
}

IGetDocuments *cInput::documents()
{
    return g_documents;
}

QString cInput::sectionNameOf(int number)
{
    return QLatin1String("Input_") + QString::number(number).rightJustified(4, QLatin1Char('0'));
}

bool cInput::isOwnKey(QStringView key)
{
    return keys::indexOf(key) >= 0;
}

int cInput::alarmFlags() const
{
    return (presenceAlarm ? PresenceFlag : 0) | (resilienceAlarm ? ResilienceFlag : 0)
           | (configAlarm ? ConfigFlag : 0) | (breakageAlarm ? BreakageFlag : 0);
}

void cInput::setAlarmFlags(int flags)
{
    presenceAlarm = flags & PresenceFlag;
    resilienceAlarm = flags & ResilienceFlag;
    configAlarm = flags & ConfigFlag;
    breakageAlarm = flags & BreakageFlag;
}

bool cInput::operator==(const cInput &o) const
{
    auto sameList = [](const WorkstationList &a, const WorkstationList &b) {
        if (a.count() != b.count())
            return false;
        for (int i = 0; i < a.count(); ++i) {
            if (a.at(i) != b.at(i))
                return false;
        }
        return true;
    };
    return name == o.name && number == o.number && instanceMode == o.instanceMode
           && deviceType == o.deviceType && resilienceMode == o.resilienceMode
           && resilienceCount == o.resilienceCount && driverNumber == o.driverNumber
           && instance == o.instance && sameList(workstations, o.workstations)
           && byName == o.byName && driverName == o.driverName
           && alarmFlags() == o.alarmFlags() && treatRxBrokenAsRxOnly == o.treatRxBrokenAsRxOnly
           && commentLines == o.commentLines && otherLines == o.otherLines;
}

} // namespace linkguard
