#include "cinput.h"

#include "sections.h"

#include <QDebug>
#include <QTextStream>

#include <charconv>
#include <cmath>

#if __has_include("document.h")
#include "document.h"
#define INWATCH_HAVE_DOCUMENTS 1
#endif
#include "interfaces.h"

namespace inwatch {

namespace {

IGetDocuments *s_documents = nullptr;

// Appends "%.1f" of v (C locale, whatever the process locale is).
void appendPeriod(QString &out, float v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, double(v), std::chars_format::fixed, 1);
    out.append(QLatin1String(buf, r.ptr - buf));
}

void appendInt(QString &out, int v)
{
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(QLatin1String(buf, r.ptr - buf));
}

void appendLine(QString &out, QLatin1String key, QStringView value)
{
    out.append(key);
    out.append(u'=');
    out.append(value);
    out.append(u'\n');
}

// The comma-separated field at index (empty pieces count).
QStringView field(QStringView text, int index)
{
    qsizetype start = 0;
    for (int i = 0; i < index; ++i) {
        const qsizetype comma = text.indexOf(u',', start);
        if (comma < 0)
            return QStringView();
        start = comma + 1;
    }
    qsizetype end = text.indexOf(u',', start);
    if (end < 0)
        end = text.size();
    return text.mid(start, end - start);
}

// The text cut at ",", empty pieces dropped.
QStringList stateList(QStringView text)
{
    QStringList out;
    for (QStringView piece : text.split(u',', Qt::SkipEmptyParts))
        out.append(piece.toString());
    return out;
}

const QLatin1String kName("Name");
const QLatin1String kSource("Source");
const QLatin1String kSourceInstance("SourceInstance");
const QLatin1String kSourceParameter("SourceParameter");
const QLatin1String kSourceType("SourceType");
const QLatin1String kAlarm("Alarm");
const QLatin1String kOk("OK");
const QLatin1String kHoldoff("Holdoff");
const QLatin1String kChatterPeriod("ChatterPeriod");
const QLatin1String kChatterThreshold("ChatterThreshold");
const QLatin1String kPulseStretchPeriod("PulseStretchPeriod");
const QLatin1String kPulseStretchTrigger("PulseStretchTrigger");

} // namespace

float parsePeriod(QStringView text)
{
    bool ok = false;
    double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return 0.0f;
    // Periods are kept in tenths of a second; beyond 1e7 a float holds no
    // tenths any more.
    if (std::fabs(d) < 1e7)
        d = std::round(d * 10.0) / 10.0;
    const float f = float(d);
    return std::isfinite(f) ? f : 0.0f;
}

int parseInteger(QStringView text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    return ok ? v : 0;
}

cInput::cInput(const QMap<QString, QString> &keys, const QString &section, int num,
               const QStringList &comments)
    : cInput(MapKeys(keys), section, num, comments)
{
}

cInput::cInput(const SectionKeys &keys, const QString &section, int num,
               const QStringList &comments)
{
    if (keys.isEmpty())
        qDebug("ZELK Acq :Section NULL");
    if (!read(keys))
        qDebug("ZELK Acq :Load Settings Failed");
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
        return column < cells.size() ? QStringView(cells.at(column)) : QStringView();
    };
    name = cell(ColName).toString();
    instance = cell(ColInstance).toString();
    parameter = cell(ColParameter).toString();
    const QStringView drv = cell(ColDriverType);
    driverType = drv.isEmpty() ? QChar() : drv.front();
    device = parseInteger(cell(ColDevice));
    slot = parseInteger(cell(ColSlot));
    instanceSource = !instance.isEmpty();
    lookUpDeviceType(false);

    const QString inputType = cell(ColInputType).toString().toUpper();
    if (inputType == QLatin1String("ALARM INPUT"))
        type = AlarmInput;
    else if (inputType == QLatin1String("ANALOGUE"))
        type = Analogue;
    else
        type = Discrete;

    const QString signal = cell(ColSignalOn).toString().toUpper();
    if (signal == QLatin1String("OK") || signal == QLatin1String("ALARM")) {
        signalOn = signal == QLatin1String("OK") ? OnOk : OnAlarm;
        states = stateList(cell(ColStates));
    } else {
        signalOn = OnNeither;
    }

    holdoff = parsePeriod(cell(ColHoldoff));
    holdoffOn = holdoff != 0.0f;
    chatterPeriod = parsePeriod(cell(ColChatterPeriod));
    chatterThreshold = parseInteger(cell(ColChatterThreshold));
    chatterOn = chatterPeriod != 0.0f && chatterThreshold != 0;
    pulsePeriod = parsePeriod(cell(ColPulsePeriod));
    pulseOn = pulsePeriod != 0.0f;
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
    return read(MapKeys(keys));
}

bool cInput::read(const SectionKeys &keys)
{
    bool ok = true;
    QStringView v;

    if (keys.find(kName, &v) && !v.isEmpty())
        name = v.toString();
    else
        ok = false;

    if (keys.find(kSourceType, &v)) {
        if (v == QLatin1String("AlarmInput"))
            type = AlarmInput;
        else if (v == QLatin1String("Analogue"))
            type = Analogue;
        else
            type = Discrete;
    }

    if (keys.find(kSource, &v) && !v.isEmpty()) {
        instanceSource = false;
        const QStringView drv = field(v, 0);
        driverType = drv.isEmpty() ? QChar() : drv.front();
        device = parseInteger(field(v, 1));
        slot = parseInteger(field(v, 2));
    } else {
        instanceSource = true;
        if (keys.find(kSourceInstance, &v) && !v.isEmpty())
            instance = v.toString();
        else
            ok = false;
        if (keys.find(kSourceParameter, &v) && !v.isEmpty())
            parameter = v.toString();
        else
            ok = false;
        if (!instance.isEmpty())
            lookUpDeviceType(true);
    }

    if (type != AlarmInput) {
        if (keys.find(kAlarm, &v)) {
            signalOn = OnAlarm;
            states = stateList(v);
        } else if (keys.find(kOk, &v)) {
            signalOn = OnOk;
            states = stateList(v);
        } else {
            signalOn = OnNeither;
        }
    }

    if (keys.find(kHoldoff, &v) && !v.isEmpty()) {
        holdoff = parsePeriod(v);
        holdoffOn = holdoff > 0.0f;
    }

    if (keys.find(kChatterPeriod, &v) && !v.isEmpty())
        chatterPeriod = parsePeriod(v);
    if (keys.find(kChatterThreshold, &v) && !v.isEmpty())
        chatterThreshold = parseInteger(v);
    chatterOn = chatterPeriod != 0.0f && chatterThreshold != 0;

    if (keys.find(kPulseStretchPeriod, &v) && !v.isEmpty()) {
        pulsePeriod = parsePeriod(v);
        pulseOn = true;
    }
    if (keys.find(kPulseStretchTrigger, &v) && !v.isEmpty())
        pulseEdge = v != QLatin1String("negative");

    return ok;
}

void cInput::lookUpDeviceType(bool logMissing)
{
    deviceType.clear();
    if (!s_documents)
        return;
#ifdef INWATCH_HAVE_DOCUMENTS
    if (Document_Instances *doc = s_documents->instances())
        deviceType = doc->typeOfInstance(instance);
#endif
    if (deviceType.isEmpty() && logMissing)
        qDebug("ZELK_acq:Instance -NOT FOUND type is NULL!!!");
}

void cInput::write(QString &out) const
{
    out.append(u'[');
    out.append(sectionName);
    out.append(QLatin1String("]\n"));
    appendLine(out, kName, name);
    if (instanceSource) {
        appendLine(out, kSourceInstance, instance);
        appendLine(out, kSourceParameter, parameter);
    } else {
        out.append(QLatin1String("Source="));
        if (!driverType.isNull())
            out.append(driverType);
        out.append(u',');
        appendInt(out, device);
        out.append(u',');
        appendInt(out, slot);
        out.append(u'\n');
    }
    switch (type) {
    case AlarmInput:
        out.append(QLatin1String("SourceType=AlarmInput\n"));
        break;
    case Analogue:
        out.append(QLatin1String("SourceType=Analogue\n"));
        break;
    default:
        out.append(QLatin1String("SourceType=Discrete\n"));
        break;
    }
    if (type != AlarmInput) {
        appendLine(out, signalOn == OnOk ? kOk : kAlarm, states.join(u','));
    }
    if (holdoffOn) {
        out.append(QLatin1String("Holdoff="));
        appendPeriod(out, holdoff);
        out.append(u'\n');
    }
    if (chatterOn) {
        out.append(QLatin1String("ChatterPeriod="));
        appendPeriod(out, chatterPeriod);
        out.append(QLatin1String("\nChatterThreshold="));
        appendInt(out, chatterThreshold);
        out.append(u'\n');
    }
    if (pulseOn) {
        out.append(QLatin1String("PulseStretchPeriod="));
        appendPeriod(out, pulsePeriod);
        out.append(pulseEdge ? QLatin1String("\nPulseStretchTrigger=positive\n")
                             : QLatin1String("\nPulseStretchTrigger=negative\n"));
    }
    for (const QString &line : otherLines) {
        out.append(line);
        out.append(u'\n');
    }
    for (const QString &line : commentLines) {
        out.append(line);
        out.append(u'\n');
    }
}

void cInput::write(QTextStream &out) const
{
    QString text;
    write(text);
    out << text;
}

void cInput::setDocuments(IGetDocuments *documents)
{
    s_documents = documents;
}

IGetDocuments *cInput::documents()
{
    return s_documents;
}

QString cInput::sectionNameOf(int num)
{
    return QString::asprintf("Input_%04d", num);
}

bool cInput::isInputKey(QStringView key)
{
    static const QLatin1String known[] = {
        kName, kSource, kSourceInstance, kSourceParameter, kSourceType, kAlarm, kOk,
        kHoldoff, kChatterPeriod, kChatterThreshold, kPulseStretchPeriod,
        kPulseStretchTrigger};
    for (QLatin1String k : known) {
        if (key == k)
            return true;
    }
    return false;
}

bool cInput::operator==(const cInput &o) const
{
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
