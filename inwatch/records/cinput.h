#pragma once
#include <QByteArray>
#include <QChar>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

class IGetDocuments;
class QTextStream;

#include "config_alarm_utilities/modules/latin1text.h"
#include "config_alarm_utilities/modules/moduleframe.h"

namespace zelk {
class SectionKeys;
}

namespace inwatch {

using zelk::SectionKeys;
using zelk::appendLatin1;
using zelk::appendLatin1Value;
using zelk::parseInteger;

// The keys an input reads and writes.
struct InputKeyNames
{
    enum Key {
        Name, Source, SourceInstance, SourceParameter, SourceType, Alarm, Ok, Holdoff,
        ChatterPeriod, ChatterThreshold, PulseStretchPeriod, PulseStretchTrigger, Count
    };
    // The index of an input key; -1 for any other key.
    static int indexOf(QStringView key);
    static int indexOf(QLatin1String key);
    static QLatin1String keyName(int index);
};

// Hands out equal texts of one read as one shared string (implicit
// sharing), so inputs that repeat states, instances and parameters, as most
// modules do, cost no allocation for them (the allocator is one lock for
// every thread that reads). Instances and parameters are kept apart: a
// module naming thousands of instances does not push its few parameters
// out. Each kind holds a few dozen texts; a text met once the kind is full
// takes the place of one held.
class TextShare
{
public:
    enum Kind { Instance, Parameter, KindCount };
    QString text(Kind kind, QLatin1String v);
    QStringList states(QLatin1String v);

private:
    // Open addressing by the text's hash: a text is looked for in a few
    // slots from its own, taken into the first empty one, else into its
    // own slot.
    template<class Value>
    struct Slot
    {
        quint32 hash = 0;
        bool used = false;
        QString text;
        Value value;
    };
    template<class Value, int N>
    struct Table
    {
        Slot<Value> entries[N];
        // The slot holding v (used), or the one to put it in (not used, or
        // held by another text).
        Slot<Value> &find(QLatin1String v);
    };
    Table<bool, 64> m_texts[KindCount];
    Table<QStringList, 64> m_states;
};

// The values of the keys an input reads, looked up once.
template<class View>
struct BasicInputKeys : InputKeyNames
{
    View value[Count];
    bool present[Count] = {};
    bool any = false;  // the section has a key line at all
    TextShare *share = nullptr;  // Latin-1 keys only: shared texts
    // Non-null: the debug lines the input's reading writes are kept here,
    // in order, for the reader to write later (a reader on another thread).
    std::vector<const char *> *reports = nullptr;

    // Takes one key line (a later one wins); false when the key is not one
    // of the input's.
    bool take(View key, View v)
    {
        any = true;
        const int i = indexOf(key);
        if (i < 0)
            return false;
        value[i] = v;
        present[i] = true;
        return true;
    }
};

struct InputKeys : BasicInputKeys<QStringView>
{
    InputKeys() = default;
    explicit InputKeys(const SectionKeys &keys);
};

// Keys taken straight from the Latin-1 bytes of a file.
using Latin1InputKeys = BasicInputKeys<QLatin1String>;

// One alarm input of an input module file: where its state comes from and
// which filters apply to it. A plain record; the fields are public.
class cInput : public zelk::InputRecordDocuments<cInput>
{
public:
    enum Type { AlarmInput = 0, Discrete = 1, Analogue = 2 };
    enum SignalOn { OnAlarm = 0, OnOk = 1, OnNeither = 2 };

    // Columns of an input list row, as the row constructor reads them.
    enum Column {
        ColName = 0, ColInstance = 1, ColDeviceType = 2, ColParameter = 3,
        ColInputType = 4, ColSignalOn = 5, ColStates = 6, ColHoldoff = 7,
        ColChatterPeriod = 8, ColChatterThreshold = 9, ColPulsePeriod = 10,
        ColPulseEdge = 11, ColValid = 12, ColDriverType = 13, ColDevice = 14,
        ColSlot = 15, ColumnCount = 16
    };

    // From a section of a module file. The input is made even when its
    // keys do not read (see read()); commentLines replace the record's when
    // not empty.
    cInput(const QMap<QString, QString> &keys, const QString &sectionName, int number,
           const QStringList &commentLines);
    cInput(const SectionKeys &keys, const QString &sectionName, int number,
           const QStringList &commentLines);
    cInput(const InputKeys &keys, const QString &sectionName, int number,
           const QStringList &commentLines);
    cInput(const Latin1InputKeys &keys, const QString &sectionName, int number,
           const QStringList &commentLines);
    // A new numeric input without driver type, device 0, slot 0.
    cInput(int number, const QString &name);
    // From the cell texts of an input list row (missing cells read empty).
    // An input is an instance input exactly when its instance cell is not
    // empty.
    cInput(int number, const QStringList &rowCells);
    // A copy of source under another number and name; slot moved by
    // slotOffset; instance replaced when not empty.
    cInput(int number, const cInput &source, const QString &instance, const QString &name,
           int slotOffset);
    // An instance input taking its state from a device parameter; signals
    // on the alarm states when alarm is true, else on the OK states.
    cInput(int number, const QString &instance, const QString &deviceType,
           const QString &parameter, const QString &nameSuffix, bool alarm,
           const QStringList &states);
    cInput(const cInput &) = default;
    cInput &operator=(const cInput &) = default;
    virtual ~cInput();

    // Fills the input from the keys of its section. False when the name is
    // missing, or an instance input lacks its instance or parameter; every
    // other field is read all the same, so nothing of the section is lost.
    bool read(const QMap<QString, QString> &keys);
    bool read(const SectionKeys &keys);
    bool read(const InputKeys &keys);
    bool read(const Latin1InputKeys &keys);
    // Writes the input's section: LF after every line.
    void write(QTextStream &out) const;
    // The same, appended to text.
    void write(QString &text) const;
    // The same as Latin-1 bytes (characters beyond it become "?").
    void write(QByteArray &latin1) const;
    // For writers of many inputs: the most bytes the section takes, and
    // writing it into that much room (returns the end of what was written).
    qsizetype writeRoom() const;
    char *writeInto(char *room) const;

    // (setDocuments and documents: the documents through which instance
    // types are looked up, zelk::InputRecordDocuments.)
    static QString sectionNameOf(int number) { return zelk::inputSectionName(number); }
    // Whether the key is one the input reads and writes itself.
    static bool isInputKey(QStringView key) { return InputKeyNames::indexOf(key) >= 0; }

    bool operator==(const cInput &other) const;
    bool operator!=(const cInput &other) const { return !(*this == other); }

    QString sectionName;
    QString name;
    int number = 0;
    bool instanceSource = false;
    QChar driverType;            // 'I', 'R', 'G'; null when unset
    int device = 0;
    int slot = 0;
    QString parameter;
    QString instance;
    QString deviceType;          // looked up, never stored in the file
    QStringList commentLines;
    int type = Discrete;
    bool holdoffOn = false;
    float holdoff = 0.0f;        // seconds
    bool pulseEdge = false;      // true: positive edge
    float pulsePeriod = 0.0f;    // seconds
    bool pulseOn = false;
    int chatterThreshold = 0;
    float chatterPeriod = 0.0f;  // seconds
    bool chatterOn = false;
    int signalOn = OnOk;
    QStringList states;
    // Key lines of the section that the input does not know, as read; they
    // are written back behind the input's own keys.
    QStringList otherLines;

private:
    template<class View>
    void init(const BasicInputKeys<View> &keys, const QString &sectionName, int number,
              const QStringList &commentLines);
    template<class View>
    bool readKeys(const BasicInputKeys<View> &keys);
    // Looks the instance's type up; true when there were documents to look
    // in and the instance is not among them.
    bool lookUpDeviceType();
};

// A period in seconds from its text: a finite decimal number rounded to
// tenths of a second; 0 when the text is not one.
float parsePeriod(QStringView text);
float parsePeriod(QLatin1String text);

} // namespace inwatch
