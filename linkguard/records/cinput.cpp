/*
 * Holds one driver-status input section and moves it between three forms: key/value text read
 * through readKeys (from a QMap or from key views, optionally interning texts), the cells of a
 * list row, and section lines written back out. Key names resolve to indexes through
 * keys::indexOf, with WorkstationN keys placed after the fixed keys. Writing sizes the buffer
 * first with writeRoom and then fills it through LineWriter, which does no bounds checks of its
 * own. Driver instances are resolved through the documents interface, which also supplies the
 * launch list for named drivers.
 */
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
#include <cstring>

namespace linkguard {

namespace {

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

// Rows shorter than the column reads return the missing cells as empty text.
QString cell(const QStringList &cells, int column)
{
    return column < cells.size() ? cells.at(column) : QString();
}

// "YES" in any letter case.
template<class View>
bool isYes(View value)
{
    // Exactly three characters are required; any other length, "Yes " with a blank included, is
    // not yes.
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
    // The plain-digit reader is tried first; what it refuses goes to toInt, which sets value only
    // on success.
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

// Writes an input's lines into room sized beforehand (see cInput::write):
// one resize per input in place of a call per piece.
class LineWriter
{
public:
    explicit LineWriter(char *at) : m_at(at) {}
    char *at() const { return m_at; }

    template<size_t N>
    void put(const char (&text)[N])
    {
        // N counts the literal's terminating zero, which is not copied.
        std::memcpy(m_at, text, N - 1);
        m_at += N - 1;
    }
    void put(QLatin1String text)
    {
        std::memcpy(m_at, text.data(), size_t(text.size()));
        m_at += text.size();
    }
    void put(char c) { *m_at++ = c; }
    // Sixteen bytes cover any int's decimal form with its sign.
    void number(int value) { m_at = std::to_chars(m_at, m_at + 16, value).ptr; }
    // Text as Latin-1, a carriage return at its end made "?" as a key
    // value's is (zelk::appendLatin1LeadingValue).
    void value(QStringView text)
    {
        char *const start = m_at;
        m_at = zelk::writeLatin1(m_at, text);
        for (char *q = m_at; q > start && q[-1] == '\r'; --q)
            q[-1] = '?';
    }
    void line(QStringView text)
    {
        m_at = zelk::writeLatin1(m_at, text);
        *m_at++ = '\n';
    }
    template<size_t N>
    void key(const char (&k)[N], QStringView text)
    {
        put(k);
        put('=');
        value(text);
        put('\n');
    }
    template<size_t N>
    void numberKey(const char (&k)[N], int n)
    {
        put(k);
        put('=');
        number(n);
        put('\n');
    }

private:
    char *m_at;
};

} // namespace

// ---------------------------------------------------------------------------
// The keys of an input

namespace {

// Position k is returned as the key's index, so this order has to follow the keys enumeration that
// the byte switch of keys::indexOf returns.
const QLatin1String kKeyNames[keys::KeyCount] = {
    kName, kSourceTypeKey, kDriverInstance, kDriverNumber, kResilience, kDriverName, kAlarmType,
    kPresenceAlarm, kResilienceAlarm, kConfigAlarm, kBreakageAlarm, kTreat};

template<class View>
int keyIndexOf(View key)
{
    // Length and first letter tell most keys apart without a comparison
    // of the texts (a reader asks this for every key line).
    if (key.isEmpty())
        return -1;
    const char16_t first = zelk::codeOf(key.at(0));
    for (int k = 0; k < keys::KeyCount; ++k) {
        if (key.size() == kKeyNames[k].size() && first == char16_t(kKeyNames[k].front().unicode())
            && key == kKeyNames[k])
            return k;
    }
    // Workstation1, Workstation2, ...: the list is written from the record.
    const qsizetype tag = kWorkstation.size();
    // Accepted forms are the prefix and one to nine digits without a leading zero: "Workstation3"
    // gives KeyCount plus 3, while "Workstation", "Workstation0" and "Workstation07" give -1.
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
    // A file's keys: the length picks the one or two names the key can
    // be, one comparison of the bytes settles it.
    const auto is = [&key](const char *name) {
        // Only reached for a key whose length equals the name's, so the byte comparison covers the
        // whole name.
        return std::memcmp(key.data(), name, size_t(key.size())) == 0;
    };
    // Workstation keys are 12 to 20 characters long, so lengths 4, 9 and 21 can return -1 at once;
    // other lengths fall through to the full search.
    switch (key.size()) {
    case 4:
        return is("Name") ? keys::Name : -1;
    case 9:
        return is("AlarmType") ? keys::AlarmType : -1;
    case 10:
        if (is("SourceType"))
            return keys::SourceType;
        if (is("Resilience"))
            return keys::Resilience;
        if (is("DriverName"))
            return keys::DriverName;
        break;
    case 11:
        if (is("ConfigAlarm"))
            return keys::ConfigAlarm;
        break;
    case 12:
        if (is("DriverNumber"))
            return keys::DriverNumber;
        break;
    case 13:
        if (is("PresenceAlarm"))
            return keys::PresenceAlarm;
        if (is("BreakageAlarm"))
            return keys::BreakageAlarm;
        break;
    case 14:
        if (is("DriverInstance"))
            return keys::DriverInstance;
        break;
    case 15:
        if (is("ResilienceAlarm"))
            return keys::ResilienceAlarm;
        break;
    case 21:
        return is("TreatRxBrokenAsRxOnly") ? keys::TreatRxBrokenAsRxOnly : -1;
    default:
        break;
    }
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
    // A failed read, an empty section or a missing Name, is only logged; whatever keys were read
    // are kept.
    if (!read(keys))
        qCDebug(lcLinkguard, "ZELK Acq :Load Settings Failed");
    // A negative number from the section name is raised to 0.
    number = std::max(0, zelk::inputNumberOfSection(QLatin1String(sectionName_.toLatin1())));
    // An empty list keeps the member's own default instead of replacing it.
    if (!commentLines_.isEmpty())
        commentLines = commentLines_;
}

cInput::cInput(int number_, const QString &name_)
    : sectionName(sectionNameOf(number_)), name(name_), number(number_)
{
}

cInput::cInput(int number_, QLatin1String sectionName_, zelk::SharedTexts &texts)
    : sectionName(texts.text(sectionName_)), number(number_)
{
}

cInput::cInput(int number_, const QStringList &cells)
    : sectionName(sectionNameOf(number_)), name(cell(cells, ColName)), number(number_)
{
    instance = cell(cells, ColInstance);
    instanceMode = !instance.isEmpty();
    // The device type cell is only taken for an instance-based row.
    if (instanceMode)
        deviceType = cell(cells, ColDeviceType);
    const ResilienceCell resilience = parseResilience(cell(cells, ColResilience));
    resilienceMode = resilience.mode;
    // With an unreadable resilience cell only the mode is set, to 0; the count keeps its default.
    if (resilience.mode != 0)
        resilienceCount = resilience.count;
    // A workstation is listed once.
    const WorkstationList listed = parseWorkstations(cell(cells, ColWorkstations));
    for (int i = 0; i < listed.count(); ++i)
        workstations.addUnique(listed.at(i));
    const DriverNameCell driver = parseDriverName(cell(cells, ColDriverName));
    byName = driver.byName;
    driverName = driver.name;
    // -1 when the slot cell holds no integer.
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
    // An instance-based copy keeps the source's instance and its resolved values when no new
    // instance is given.
    if (instanceMode) {
        if (!instance_.isEmpty()) {
            instance = instance_;
            lookUpInstance(documents ? documents : cInput::documents());
        }
    } else if (driverNumber >= 0) {
        // A number-based copy shifts a set driver number, so 12 with offset 3 becomes 15; -1 means
        // unset and stays.
        driverNumber += offset;
    }
}

cInput::~cInput() = default;

void cInput::setDriverInstance(const QString &instance_, IGetDocuments *documents)
{
    // Instance mode makes write emit DriverInstance in place of DriverNumber.
    instanceMode = true;
    instance = instance_;
    lookUpInstance(documents);
}

void cInput::lookUpInstance(IGetDocuments *documents)
{
    Document_Instances *instances = documents ? documents->instances() : nullptr;
    deviceType = instances ? instances->typeOfInstance(instance) : QString();
    // Reset before the lookup so that an unresolved instance, or no documents, leaves -1 rather
    // than the previous number; only the device part of the address is kept.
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
    // any tells readKeys the section exists; an empty map makes the read fail at once.
    own.any = !map.isEmpty();
    return readKeys(own, documents);
}

bool cInput::read(const InputKeys &keys, IGetDocuments *documents)
{
    return readKeys(keys, documents);
}

bool cInput::read(const InputKeys &keys, IGetDocuments *documents, zelk::SharedTexts &texts)
{
    return readKeys(keys, documents, &texts);
}

bool cInput::read(const MapInputKeys &keys, IGetDocuments *documents)
{
    return readKeys(keys, documents);
}

namespace {

QString textOf(QStringView value, zelk::SharedTexts *)
{
    return value.toString();
}

QString textOf(QLatin1String value, zelk::SharedTexts *texts)
{
    // With a SharedTexts table the string comes from texts->text; without one it is converted on
    // each call.
    return texts ? texts->text(value) : value.toString();
}

// A number of the file: plain digits read here, anything else as the
// shared reader reads it.
template<class View>
int integerOf(View text)
{
    qint64 plain = 0;
    return zelk::plainInteger(text, plain) ? int(plain) : zelk::parseInteger(text);
}

} // namespace

template<class View>
bool cInput::readKeys(const BasicInputKeys<View> &keys, IGetDocuments *documents,
                      zelk::SharedTexts *texts)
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
        name = textOf(nameValue, texts);

    const View resilience = keys.value(keys::Resilience);
    int count = 0;
    // These compare exactly, so "yes" or "NO" fall to the number test and then match nothing; a
    // value that is none of these leaves the previous mode and count in place.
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

    // Instance mode is cleared on every read and set again only by a non-empty DriverInstance.
    instanceMode = false;
    const View number = keys.value(keys::DriverNumber);
    if (!number.isEmpty())
        driverNumber = integerOf(number);
    // Because this runs after DriverNumber, the lookup replaces driverNumber with the resolved
    // device, or -1, so a section holding both keys ends with the instance's value.
    const View instanceValue = keys.value(keys::DriverInstance);
    if (!instanceValue.isEmpty()) {
        instanceMode = true;
        instance = textOf(instanceValue, texts);
        lookUpInstance(documents);
    }

    workstations.reserve(int(keys.workstations.size()));
    // Each WorkstationN value is added once; a repeated number is dropped.
    keys.forEachWorkstation(
        [this](View value) { workstations.addUnique(integerOf(value)); });

    const View driver = keys.value(keys::DriverName);
    if (!driver.isEmpty()) {
        byName = true;
        driverName = textOf(driver, texts);
        // Without a launch list (none handed over, or one that did not
        // load: missing or unreadable) there is nothing to look the
        // workstations up in: those of the file stay, so a save keeps them.
        Document_Launch *launch = documents ? documents->launch() : nullptr;
        if (launch && launch->isLoaded()) {
            workstations.clear();
            // Uses driverNumber as set above, so this step must stay after the DriverNumber and
            // DriverInstance reads; the launch list's workstations replace the file's.
            launch->workstationsOf(driverName, QString::number(driverNumber), workstations);
        }
    }

    const View alarmView = keys.value(keys::AlarmType);
    if (!alarmView.isEmpty()) {
        const QString alarmType = alarmView.toString().toUpper();
        // ALL sets the first three flags only.
        if (alarmType == QLatin1String("ALL")) {
            presenceAlarm = resilienceAlarm = configAlarm = true;
        } else {
            // Flags are found by whole words anywhere in the text, so "PRESENCE+CONFIG" sets
            // presence and config.
            presenceAlarm = alarmType.contains(QLatin1String("PRESENCE"));
            resilienceAlarm = alarmType.contains(QLatin1String("RESILIENCE"));
            configAlarm = alarmType.contains(QLatin1String("CONFIG"));
        }
        // Any AlarmType value clears breakage; only BreakageAlarm=Yes below sets it again.
        breakageAlarm = false;
    }
    // The per-flag keys can only turn a flag on: "No" or a missing key leaves what AlarmType or
    // the previous state set.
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
    // Grows the array by the upper bound, writes in place, then cuts back to the bytes used;
    // data() is taken after the resize because the resize may move the buffer.
    const qsizetype old = out.size();
    out.resize(old + writeRoom());
    char *const end = write(out.data() + old);
    out.truncate(end - out.constData());
}

qsizetype cInput::writeRoom() const
{
    // The fixed keys (at most 200 bytes with their numbers), each
    // workstation line (at most 40) and the texts, one byte per character.
    qsizetype room = 200 + 40 * qsizetype(workstations.count()) + name.size() + instance.size()
        + driverName.size();
    // Any key added to write needs its room counted here, as LineWriter does not check bounds.
    return room + zelk::linesRoom(otherLines) + zelk::linesRoom(commentLines);
}

char *cInput::write(char *room) const
{
    LineWriter w(room);
    w.put("[Input_");
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    // The number is padded to four digits: 7 gives "[Input_0007]", 12345 gives "[Input_12345]".
    for (auto n = end - digits; n < 4; ++n)
        w.put('0');
    w.put(QLatin1String(digits, end - digits));
    w.put("]\n");
    // Name and SourceType are written even when empty.
    w.key("Name", name);
    w.put("SourceType=");
    w.put(kSourceType);
    w.put('\n');
    if (instanceMode)
        w.key("DriverInstance", instance);
    else
        w.numberKey("DriverNumber", driverNumber);
    // Mode 0 writes no Resilience line.
    switch (resilienceMode) {
    case 1:
        w.put("Resilience=No\n");
        break;
    case 2:
        w.put("Resilience=Yes\n");
        break;
    case 3:
        w.numberKey("Resilience", resilienceCount);
        break;
    default:
        break;
    }
    if (byName)
        w.key("DriverName", driverName);
    // Workstation keys are renumbered from 1 by list position, whatever numbering the file had.
    for (int i = 0; i < workstations.count(); ++i) {
        w.put("Workstation");
        w.number(i + 1);
        w.put('=');
        w.number(workstations.at(i));
        w.put('\n');
    }
    // All four flag keys are written when any flag is set, and none when all are clear; no
    // AlarmType key is written, so reading it back relies on the per-flag keys.
    if (presenceAlarm || resilienceAlarm || configAlarm || breakageAlarm) {
        if (presenceAlarm)
            w.put("PresenceAlarm=Yes\n");
        else
            w.put("PresenceAlarm=No\n");
        if (resilienceAlarm)
            w.put("ResilienceAlarm=Yes\n");
        else
            w.put("ResilienceAlarm=No\n");
        if (configAlarm)
            w.put("ConfigAlarm=Yes\n");
        else
            w.put("ConfigAlarm=No\n");
        if (breakageAlarm)
            w.put("BreakageAlarm=Yes\n");
        else
            w.put("BreakageAlarm=No\n");
    }
    if (treatRxBrokenAsRxOnly)
        w.put("TreatRxBrokenAsRxOnly=Yes\n");
    // otherLines go out first, then commentLines, each followed by a newline.
    for (const QString &line : otherLines)
        w.line(line);
    for (const QString &line : commentLines)
        w.line(line);
    return w.at();
}

bool cInput::isOwnKey(QStringView key)
{
    // Takes the text-view path, so WorkstationN keys count as own keys.
    return keys::indexOf(key) >= 0;
}

int cInput::alarmFlags() const
{
    // Presence plus breakage gives 1 | 8 = 9.
    return (presenceAlarm ? PresenceFlag : 0) | (resilienceAlarm ? ResilienceFlag : 0)
           | (configAlarm ? ConfigFlag : 0) | (breakageAlarm ? BreakageFlag : 0);
}

void cInput::setAlarmFlags(int flags)
{
    // Bits above the low four are ignored.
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
    // sectionName is not compared, workstations must match in order, and the alarm flags are
    // compared as one value.
    return name == o.name && number == o.number && instanceMode == o.instanceMode
           && deviceType == o.deviceType && resilienceMode == o.resilienceMode
           && resilienceCount == o.resilienceCount && driverNumber == o.driverNumber
           && instance == o.instance && sameList(workstations, o.workstations)
           && byName == o.byName && driverName == o.driverName
           && alarmFlags() == o.alarmFlags() && treatRxBrokenAsRxOnly == o.treatRxBrokenAsRxOnly
           && commentLines == o.commentLines && otherLines == o.otherLines;
}

} // namespace linkguard
