/*
 * Reads and writes one input section of a module file as a cInput record. Keys arrive as UTF-16
 * views or as Latin-1 byte views, are sorted into a fixed array by keyIndex, and readKeys turns
 * them into fields. When the keys carry a TextShare, readKeys passes repeated instance, parameter
 * and state texts through it. Writing first sizes the section with writeRoom, then writeInto fills
 * that room through a Cursor without further checks, so both must agree on every byte a field can
 * take. Periods are parsed and written in tenths so that a read followed by a save gives back the
 * same text.
 */
#include "cinput.h"
#include "inwatch/logging.h"

#include "config_alarm_utilities/modules/latin1text.h"
#include "config_alarm_utilities/modules/sections.h"

#include <QDebug>
#include <QTextStream>

#include <charconv>
#include <cstring>
#include <iterator>
#include <cmath>

#include "config_alarm_utilities/document.h"
#include "sdk/interfaces.h"

namespace inwatch {

namespace {

// Writes into room made beforehand (see cInput::write).
struct Cursor
{
    // The next byte to write; it must stay within the room sized by writeRoom.
    char *p;

    void raw(const char *data, qsizetype n)
    {
        memcpy(p, data, size_t(n));
        p += n;
    }
    template<size_t N>
    void put(const char (&text)[N])
    {
        // N - 1 drops the literal's terminating null: put("]\n") writes two bytes.
        raw(text, qsizetype(N - 1));
    }
    void put(char c) { *p++ = c; }
    // A line break cannot be part of a value (it would start another key
    // or section): like a character beyond Latin-1 it is written as "?".
    void latin1(QStringView text) { p = zelk::writeLatin1(p, text); }
    // "%.1f" of v (C locale, whatever the process locale is): at most 48
    // characters.
    void period(float v)
    {
        // -0.0f compares equal to 0.0f, so this assignment turns a negative zero into a positive
        // one.
        if (v == 0.0f)
            v = 0.0f;   // never "-0.0"
        // Fixed format with one decimal, so a whole period such as 12 is written as "12.0".
        p = std::to_chars(p, p + 48, double(v), std::chars_format::fixed, 1).ptr;
    }
    // At most 11 characters.
    void integer(int v) { p = std::to_chars(p, p + 11, v).ptr; }
    template<size_t N>
    void line(const char (&keyAndEquals)[N], QStringView value)
    {
        put(keyAndEquals);
        // start marks where the value begins, so keepKeyLine looks only at the value and not at
        // the key.
        char *const start = p;
        latin1(value);
        keepKeyLine(start);
        put('\n');
    }
    // The value written since start stays one key line (zelk::keepKeyLine).
    void keepKeyLine(char *start) { zelk::keepKeyLine(start, p); }
};

// Room for everything of a section but its texts: keys, numbers, line ends.
constexpr qsizetype kFixedRoom = 400;

template<class C>
char16_t code(C c)
{
    return zelk::codeOf(c);
}

// The comma-separated field at index (empty pieces count).
template<class View>
View field(View text, int index)
{
    qsizetype start = 0;
    // Skips index commas; with fewer commas than index the field is missing and an empty view
    // comes back. Example: field("I,3,7", 1) passes one comma, start becomes 2, and "3" is
    // returned; field("I", 2) returns an empty view.
    for (int i = 0; i < index; ++i) {
        const qsizetype comma = text.indexOf(u',', start);
        if (comma < 0)
            return View();
        start = comma + 1;
    }
    qsizetype end = text.indexOf(u',', start);
    if (end < 0)
        end = text.size();
    return text.mid(start, end - start);
}

// The text cut at ",", empty pieces dropped.
template<class View>
QStringList stateList(View text)
{
    // Counting commas first lets the list reserve its largest possible size: n commas give at most
    // n + 1 pieces.
    qsizetype pieces = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        pieces += code(text[i]) == u',';
    QStringList out;
    out.reserve(pieces + 1);
    qsizetype start = 0;
    // The <= lets a text ending in a comma finish cleanly: for "a,b," the last pass starts at the
    // size, finds no comma and appends nothing. "a,,b" gives a and b; an empty text gives an empty
    // list.
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u',', start);
        if (end < 0)
            end = text.size();
        if (end > start)
            out.append(text.mid(start, end - start).toString());
        start = end + 1;
    }
    return out;
}

using zelk::plainInteger;

template<class View>
float periodOfText(View text);

// A negative zero reads as a zero: written as "-0.0" it would read back as
// a zero, and the module would change at its next save.
template<class View>
float periodOf(View text)
{
    const float f = periodOfText(text);
    return f == 0.0f ? 0.0f : f;
}

template<class View>
float periodOfText(View text)
{
    // "12" and "12.5", as the writer writes them, are whole tenths already.
    const qsizetype dot = text.size() >= 3 ? text.size() - 2 : -1;
    // Example: "12.5" has size 4, so dot is 2; text[2] is '.', text[3] is '5' and "12" reads as a
    // plain integer, giving 125 / 10 = 12.5.
    qint64 whole = 0, tenth = 0;
    if (dot > 0 && code(text[dot]) == u'.' && code(text[0]) != u'+'
        && code(text[dot + 1]) >= u'0' && code(text[dot + 1]) <= u'9'
        && plainInteger(text.left(dot), whole)) {
        tenth = code(text[dot + 1]) - u'0';
        // The sign is taken from the text, not from whole, because "-0.5" reads whole as 0: the
        // negative flag still gives 0 * 10 - 5 = -5, that is -0.5. A leading '+' is left to the
        // general path below.
        const bool negative = code(text[0]) == u'-';
        return float(double(negative ? whole * 10 - tenth : whole * 10 + tenth) / 10.0);
    }
    // Integers without a dot, such as "30", come out exact.
    if (plainInteger(text, whole))
        return float(whole);
    bool ok = false;
    // Any other text, such as more decimals or an exponent, goes through a double; an unreadable
    // or infinite value gives 0.
    double d = zelk::numberText(text).toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return 0.0f;
    // Periods are kept in tenths of a second; beyond 1e7 a float holds no
    // tenths any more.
    if (std::fabs(d) < 1e7)
        d = std::round(d * 10.0) / 10.0;
    // A finite double can still overflow a float, as 1e300 does, and that also reads as 0.
    const float f = float(d);
    return std::isfinite(f) ? f : 0.0f;
}

// Same order as InputKeyNames::Key, since the key's enum value is its index here; every name also
// has a distinct length, which keyIndex relies on.
const char *const kKeyNames[InputKeys::Count] = {
    "Name", "Source", "SourceInstance", "SourceParameter", "SourceType", "Alarm", "OK",
    "Holdoff", "ChatterPeriod", "ChatterThreshold", "PulseStretchPeriod",
    "PulseStretchTrigger"};

} // namespace

float parsePeriod(QStringView text)
{
    return periodOf(text);
}

float parsePeriod(QLatin1String text)
{
    return periodOf(text);
}

namespace {

quint32 hashOf(QLatin1String v)
{
    // FNV-1a over the Latin-1 bytes. Only the table slots use it, and an equal hash is confirmed
    // by comparing the texts.
    quint32 h = 2166136261u;
    for (char c : v) {
        h ^= uchar(c);
        h *= 16777619u;
    }
    return h;
}

QString shared(const BasicInputKeys<QStringView> &, TextShare::Kind, QStringView v)
{
    return v.toString();
}

QString shared(const Latin1InputKeys &keys, TextShare::Kind kind, QLatin1String v)
{
    // Without a TextShare each value is converted on its own.
    return keys.share ? keys.share->text(kind, v) : v.toString();
}

// A debug line of reading an input: written now, or kept for the reader.
template<class View>
void report(const BasicInputKeys<View> &keys, const char *line)
{
    // The lines are string literals from init and readKeys, so keeping the pointer until later is
    // enough.
    if (keys.reports)
        keys.reports->push_back(line);
    else
        qCDebug(lcInwatch, "%s", line);
}

QStringList sharedStates(const BasicInputKeys<QStringView> &, QStringView v)
{
    return stateList(v);
}

QStringList sharedStates(const Latin1InputKeys &keys, QLatin1String v)
{
    return keys.share ? keys.share->states(v) : stateList(v);
}

} // namespace

namespace {
// Slots a text is looked for in, from its own.
constexpr int kProbes = 8;
} // namespace

template<class Value, int N>
TextShare::Slot<Value> &TextShare::Table<Value, N>::find(QLatin1String v)
{
    // Example with N = 64: a text whose hash is 130 starts at slot 2 and looks at slots 2 to 9. A
    // used slot with the same hash and text is returned as found; the first unused one is returned
    // for the caller to fill.
    const quint32 h = hashOf(v);
    const int home = int(h % N);
    for (int i = 0; i < kProbes; ++i) {
        Slot<Value> &slot = entries[(home + i) % N];
        if (slot.used && slot.hash == h && slot.text == v)
            return slot;
        if (!slot.used) {
            slot.hash = h;
            return slot;
        }
    }
    // All eight probed slots hold other texts, so the home slot is marked unused and handed out,
    // and the caller overwrites its old text.
    Slot<Value> &slot = entries[home];
    slot.used = false;
    slot.hash = h;
    return slot;
}

QString TextShare::text(Kind kind, QLatin1String v)
{
    Slot<bool> &slot = m_texts[kind].find(v);
    // An unused slot means a miss; the text is stored once, and later equal texts return copies of
    // the same QString, sharing its data.
    if (!slot.used) {
        slot.text = v.toString();
        slot.used = true;
    }
    return slot.text;
}

QStringList TextShare::states(QLatin1String v)
{
    Slot<QStringList> &slot = m_states.find(v);
    if (!slot.used) {
        slot.text = v.toString();
        // The slot keeps the raw text for matching and the split list as the shared value.
        slot.value = stateList(v);
        slot.used = true;
    }
    return slot.value;
}

InputKeys::InputKeys(const SectionKeys &keys)
{
    // any records whether the section has keys at all; present and value come from one lookup per
    // input key.
    any = !keys.isEmpty();
    for (int i = 0; i < Count; ++i)
        present[i] = keys.find(keyName(i), &value[i]);
}

QLatin1String InputKeyNames::keyName(int index)
{
    // index must lie in 0..Count-1; it is not range checked.
    return QLatin1String(kKeyNames[index]);
}

namespace {

template<class View>
int keyIndex(View key)
{
    int i = -1;
    // The length picks the only candidate key, so each lookup costs one comparison; any other
    // length is not an input key. "OK" is 2 long, "Name" 4.
    switch (key.size()) {
    case 2: i = InputKeyNames::Ok; break;
    case 4: i = InputKeyNames::Name; break;
    case 5: i = InputKeyNames::Alarm; break;
    case 6: i = InputKeyNames::Source; break;
    case 7: i = InputKeyNames::Holdoff; break;
    case 10: i = InputKeyNames::SourceType; break;
    case 13: i = InputKeyNames::ChatterPeriod; break;
    case 14: i = InputKeyNames::SourceInstance; break;
    case 15: i = InputKeyNames::SourceParameter; break;
    case 16: i = InputKeyNames::ChatterThreshold; break;
    case 18: i = InputKeyNames::PulseStretchPeriod; break;
    case 19: i = InputKeyNames::PulseStretchTrigger; break;
    default: return -1;
    }
    // A key of the right length but other text, such as "Nime", still gives -1.
    return key == QLatin1String(kKeyNames[i]) ? i : -1;
}

} // namespace

int InputKeyNames::indexOf(QStringView key)
{
    return keyIndex(key);
}

int InputKeyNames::indexOf(QLatin1String key)
{
    return keyIndex(key);
}

cInput::cInput(const QMap<QString, QString> &keys, const QString &section, int num,
               const QStringList &comments)
    : cInput(zelk::MapKeys(keys), section, num, comments)
{
}

cInput::cInput(const SectionKeys &keys, const QString &section, int num,
               const QStringList &comments)
    : cInput(InputKeys(keys), section, num, comments)
{
}

cInput::cInput(const InputKeys &keys, const QString &section, int num,
               const QStringList &comments)
{
    init(keys, section, num, comments);
}

cInput::cInput(const Latin1InputKeys &keys, const QString &section, int num,
               const QStringList &comments)
{
    init(keys, section, num, comments);
}

template<class View>
void cInput::init(const BasicInputKeys<View> &keys, const QString &section, int num,
                  const QStringList &comments)
{
    // The reports come before any field is set; reading goes on even when the section is empty or
    // a key is missing.
    if (!keys.any)
        report(keys, "ZELK Acq :Section NULL");
    if (!readKeys(keys))
        report(keys, "ZELK Acq :Load Settings Failed");
    // number and sectionName are set after readKeys, from the arguments, whatever the keys held.
    number = num;
    sectionName = section;
    if (!comments.isEmpty())
        commentLines = comments;
}

cInput::cInput(int num, const QString &inputName)
    : sectionName(sectionNameOf(num)), name(inputName), number(num)
{
}

cInput::cInput(int num, const QStringList &cells)
    : sectionName(sectionNameOf(num)), number(num)
{
    auto cell = [&cells](int column) -> QStringView {
        // A row shorter than the column gives an empty view for each missing cell.
        return column < cells.size() ? QStringView(cells.at(column)) : QStringView();
    };
    name = cell(ColName).toString();
    instance = cell(ColInstance).toString();
    parameter = cell(ColParameter).toString();
    const QStringView drv = cell(ColDriverType);
    driverType = drv.isEmpty() ? QChar() : drv.front();
    device = parseInteger(cell(ColDevice));
    slot = parseInteger(cell(ColSlot));
    // Instance input exactly when the instance cell holds text; the device type lookup then runs
    // on that instance.
    instanceSource = !instance.isEmpty();
    lookUpDeviceType();

    // Compared after upper-casing, so "Alarm input" matches "ALARM INPUT"; any other text, empty
    // included, makes a Discrete input.
    const QString inputType = cell(ColInputType).toString().toUpper();
    if (inputType == QLatin1String("ALARM INPUT"))
        type = AlarmInput;
    else if (inputType == QLatin1String("ANALOGUE"))
        type = Analogue;
    else
        type = Discrete;

    const QString signal = cell(ColSignalOn).toString().toUpper();
    // States are taken only with an OK or ALARM signal cell; otherwise they stay empty.
    if (signal == QLatin1String("OK") || signal == QLatin1String("ALARM")) {
        signalOn = signal == QLatin1String("OK") ? OnOk : OnAlarm;
        states = stateList(cell(ColStates));
    } else {
        signalOn = OnNeither;
    }

    holdoff = parsePeriod(cell(ColHoldoff));
    // Each filter is on when its period is non-zero; chatter also needs a non-zero threshold.
    holdoffOn = holdoff != 0.0f;
    chatterPeriod = parsePeriod(cell(ColChatterPeriod));
    chatterThreshold = parseInteger(cell(ColChatterThreshold));
    chatterOn = chatterPeriod != 0.0f && chatterThreshold != 0;
    pulsePeriod = parsePeriod(cell(ColPulsePeriod));
    pulseOn = pulsePeriod != 0.0f;
    // The edge cell is read only when pulse stretching is on, and any text but "negative" means
    // the positive edge; otherwise pulseEdge keeps its default false.
    if (pulseOn)
        pulseEdge = cell(ColPulseEdge) != QLatin1String("negative");
}

cInput::cInput(int num, const cInput &source, const QString &newInstance,
               const QString &newName, int slotOffset)
    : cInput(source)
{
    number = num;
    sectionName = sectionNameOf(num);
    name = newName;
    // The slot is moved even for an instance input.
    slot = source.slot + slotOffset;
    if (!newInstance.isEmpty())
        instance = newInstance;
}

cInput::cInput(int num, const QString &inst, const QString &devType, const QString &param,
               const QString &nameSuffix, bool alarm, const QStringList &stateNames)
    : sectionName(sectionNameOf(num)), name(inst + QLatin1Char('_') + nameSuffix),
      number(num), instanceSource(true), parameter(param), instance(inst),
      deviceType(devType), signalOn(alarm ? OnAlarm : OnOk), states(stateNames)
{
}

cInput::~cInput() = default;

bool cInput::read(const QMap<QString, QString> &keys)
{
    return read(zelk::MapKeys(keys));
}

bool cInput::read(const SectionKeys &keys)
{
    return read(InputKeys(keys));
}

bool cInput::read(const InputKeys &keys)
{
    return readKeys(keys);
}

bool cInput::read(const Latin1InputKeys &keys)
{
    return readKeys(keys);
}

template<class View>
bool cInput::readKeys(const BasicInputKeys<View> &keys)
{
    using K = InputKeyNames;
    bool ok = true;
    // has: the key line exists, even with an empty value; filled: it exists and its value is not
    // empty.
    auto has = [&keys](K::Key k) { return keys.present[k]; };
    auto filled = [&keys](K::Key k) { return keys.present[k] && !keys.value[k].isEmpty(); };
    auto val = [&keys](K::Key k) { return keys.value[k]; };

    if (filled(K::Name))
        name = val(K::Name).toString();
    else
        ok = false;

    // An unknown SourceType reads as Discrete; without the key the current type stays.
    if (has(K::SourceType)) {
        const View v = val(K::SourceType);
        if (v == QLatin1String("AlarmInput"))
            type = AlarmInput;
        else if (v == QLatin1String("Analogue"))
            type = Analogue;
        else
            type = Discrete;
    }

    // A Source value such as "I,3,7" makes a numeric input with driver 'I', device 3 and slot 7.
    // Without it the input is an instance input and needs both an instance and a parameter.
    if (filled(K::Source)) {
        const View v = val(K::Source);
        instanceSource = false;
        const View drv = field(v, 0);
        driverType = drv.isEmpty() ? QChar() : QChar(drv.front());
        device = parseInteger(field(v, 1));
        slot = parseInteger(field(v, 2));
    } else {
        instanceSource = true;
        if (filled(K::SourceInstance))
            instance = shared(keys, TextShare::Instance, val(K::SourceInstance));
        else
            ok = false;
        if (filled(K::SourceParameter))
            parameter = shared(keys, TextShare::Parameter, val(K::SourceParameter));
        else
            ok = false;
        // Reports when the lookup says documents exist but give no type for the instance.
        if (!instance.isEmpty() && lookUpDeviceType())
            report(keys, "ZELK_acq:Instance -NOT FOUND type is NULL!!!");
    }

    // An AlarmInput keeps its signalOn and states, because the Alarm and OK keys are not read for
    // it. Alarm wins over OK when both are present, and an empty Alarm value still sets OnAlarm
    // with no states.
    if (type != AlarmInput) {
        if (has(K::Alarm)) {
            signalOn = OnAlarm;
            states = sharedStates(keys, val(K::Alarm));
        } else if (has(K::Ok)) {
            signalOn = OnOk;
            states = sharedStates(keys, val(K::Ok));
        } else {
            signalOn = OnNeither;
        }
    }

    if (filled(K::Holdoff)) {
        holdoff = parsePeriod(val(K::Holdoff));
        // Only a positive holdoff turns the filter on; a filled Holdoff of 0 turns it off.
        holdoffOn = holdoff > 0.0f;
    }

    if (filled(K::ChatterPeriod))
        chatterPeriod = parsePeriod(val(K::ChatterPeriod));
    if (filled(K::ChatterThreshold))
        chatterThreshold = parseInteger(val(K::ChatterThreshold));
    // Recomputed on every read from the values now held, so a value from an earlier read still
    // counts.
    chatterOn = chatterPeriod != 0.0f && chatterThreshold != 0;

    if (filled(K::PulseStretchPeriod)) {
        pulsePeriod = parsePeriod(val(K::PulseStretchPeriod));
        // A filled period turns pulse stretching on whatever its value.
        pulseOn = true;
    }
    if (filled(K::PulseStretchTrigger))
        pulseEdge = val(K::PulseStretchTrigger) != QLatin1String("negative");

    return ok;
}

bool cInput::lookUpDeviceType()
{
    // Cleared first, so a failed lookup leaves no type from an earlier instance.
    deviceType.clear();
    IGetDocuments *const looked = documents();
    if (!looked)
        return false;
    if (Document_Instances *doc = looked->instances())
        deviceType = doc->typeOfInstance(instance);
    // True both when there is no instance document and when it has no type for the instance; false
    // only when there are no documents at all.
    return deviceType.isEmpty();
}

qsizetype cInput::writeRoom() const
{
    // Every text is counted at one byte per QChar, and each state adds one more for a comma.
    // Example: name "Door" and instance "D1" add 6 bytes to the fixed 400.
    qsizetype room = kFixedRoom + sectionName.size() + name.size() + instance.size()
        + parameter.size();
    for (const QString &t : states)
        room += t.size() + 1;
    return room + zelk::linesRoom(otherLines) + zelk::linesRoom(commentLines);
}

char *cInput::writeInto(char *room) const
{
    // The order written here is the order read back: header, Name, source, SourceType, states,
    // filters, unknown key lines, comments.
    Cursor c{room};

    c.put('[');
    c.latin1(sectionName);
    c.put("]\n");
    c.line("Name=", name);
    if (instanceSource) {
        c.line("SourceInstance=", instance);
        c.line("SourceParameter=", parameter);
    } else {
        c.put("Source=");
        // A null driver type writes "Source=,3,7", which field() reads back as an empty driver.
        if (!driverType.isNull())
            c.latin1(QStringView(&driverType, 1));
        c.put(',');
        c.integer(device);
        c.put(',');
        c.integer(slot);
        c.put('\n');
    }
    switch (type) {
    case AlarmInput:
        c.put("SourceType=AlarmInput\n");
        break;
    case Analogue:
        c.put("SourceType=Analogue\n");
        break;
    default:
        c.put("SourceType=Discrete\n");
        break;
    }
    // Mirrors readKeys: an AlarmInput has no state key. Any signalOn other than OnOk writes the
    // Alarm key.
    if (type != AlarmInput) {
        if (signalOn == OnOk)
            c.put("OK=");
        else
            c.put("Alarm=");
        char *const start = c.p;
        for (qsizetype i = 0; i < states.size(); ++i) {
            if (i)
                c.put(',');
            c.latin1(states.at(i));
        }
        // Checks the joined states as one value, from just after the key.
        c.keepKeyLine(start);
        c.put('\n');
    }
    if (holdoffOn) {
        c.put("Holdoff=");
        c.period(holdoff);
        c.put('\n');
    }
    if (chatterOn) {
        c.put("ChatterPeriod=");
        c.period(chatterPeriod);
        c.put("\nChatterThreshold=");
        c.integer(chatterThreshold);
        c.put('\n');
    }
    if (pulseOn) {
        c.put("PulseStretchPeriod=");
        c.period(pulsePeriod);
        if (pulseEdge)
            c.put("\nPulseStretchTrigger=positive\n");
        else
            c.put("\nPulseStretchTrigger=negative\n");
    }
    // Unknown lines go back after the input's own keys, then the comments, so nothing that was
    // read is lost.
    for (const QString &line : otherLines) {
        c.latin1(line);
        c.put('\n');
    }
    for (const QString &line : commentLines) {
        c.latin1(line);
        c.put('\n');
    }
    return c.p;
}

void cInput::write(QByteArray &out) const
{
    const qsizetype start = out.size();
    // The resize comes before data() because it may move the buffer; the truncate then drops the
    // unused part of the room.
    out.resize(start + writeRoom());
    char *const base = out.data();
    out.truncate(writeInto(base + start) - base);
}

void cInput::write(QString &out) const
{
    QByteArray bytes;
    write(bytes);
    // Built as Latin-1 bytes first, so all three writers give the same text; fromLatin1 maps each
    // byte back to one character.
    out.append(QString::fromLatin1(bytes));
}

void cInput::write(QTextStream &out) const
{
    QByteArray bytes;
    write(bytes);
    out << QString::fromLatin1(bytes);
}

bool cInput::operator==(const cInput &o) const
{
    // Compares every field, deviceType included, even though that field is looked up rather than
    // read.
    return sectionName == o.sectionName && name == o.name && number == o.number
        && instanceSource == o.instanceSource && driverType == o.driverType
        && device == o.device && slot == o.slot && parameter == o.parameter
        && instance == o.instance && deviceType == o.deviceType
        && commentLines == o.commentLines && type == o.type && holdoffOn == o.holdoffOn
        && holdoff == o.holdoff && pulseEdge == o.pulseEdge
        && pulsePeriod == o.pulsePeriod && pulseOn == o.pulseOn
        && chatterThreshold == o.chatterThreshold && chatterPeriod == o.chatterPeriod
        && chatterOn == o.chatterOn && signalOn == o.signalOn && states == o.states
        && otherLines == o.otherLines;
}

} // namespace inwatch
