#pragma once
// One driver-status alarm input: the driver it watches (by driver number
// or by a driver instance of the instance list), the workstations it runs
// on (numbers, or found in the launch list from the driver's application
// name), its resilience mode and the alarms it raises. One [Input_NNNN]
// section of an input module file. A plain record; the fields are public.
//
// The fields an editor of either input kind holds inputs by have the same
// names as in the device-input record: sectionName, name, number,
// instance, commentLines, otherLines (zelk::InputSet, the module frame).

#include "config_alarm_utilities/document.h"
#include "config_alarm_utilities/modules/latin1text.h"
#include "config_alarm_utilities/modules/moduleframe.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

class IGetDocuments;

namespace linkguard {

// The keys of a section that an input reads, one slot per key (a later line
// of a key replaces the value), filled line by line from a file
// (QLatin1String views into its bytes) or from a key map (QStringView
// views into its texts). The text viewed must outlive the keys.
namespace keys {
enum Key {
    Name, SourceType, DriverInstance, DriverNumber, Resilience, DriverName, AlarmType,
    PresenceAlarm, ResilienceAlarm, ConfigAlarm, BreakageAlarm, TreatRxBrokenAsRxOnly,
    KeyCount
};
// The key's slot: a Key, or KeyCount + n for Workstation<n> (n >= 1, no
// leading zero, at most nine digits), or -1 for a key the input does not
// know.
int indexOf(QLatin1String key);
int indexOf(QStringView key);
} // namespace keys

template<class View>
struct BasicInputKeys
{
    View values[keys::KeyCount];
    bool any = false;
    // Workstation<n> keys: n and the value, in the order met.
    std::vector<std::pair<int, View>> workstations;

    // Takes a key line; false (nothing taken) for a key the input does
    // not know.
    bool take(View key, View value)
    {
        const int k = keys::indexOf(key);
        if (k < 0)
            return false;
        takeAt(k, value);
        return true;
    }
    // Takes the value of the key of slot k (keys::indexOf).
    void takeAt(int k, View value)
    {
        if (k < keys::KeyCount)
            values[k] = value;
        else
            takeWorkstation(k - keys::KeyCount, value);
    }
    View value(keys::Key k) const { return values[k]; }
    // Empties the slots (the workstation list keeps its room).
    void clear()
    {
        for (View &v : values)
            v = View();
        any = false;
        workstations.clear();
    }
    // Calls f with the values of Workstation1, Workstation2, ... up to the
    // first one missing or empty (the last line of each number counts).
    template<class F>
    void forEachWorkstation(F f) const
    {
        const auto byNumber = [](const auto &a, const auto &b) { return a.first < b.first; };
        if (std::is_sorted(workstations.begin(), workstations.end(), byNumber)) {
            walk(workstations, f);
            return;
        }
        std::vector<std::pair<int, View>> sorted = workstations;
        std::stable_sort(sorted.begin(), sorted.end(), byNumber);
        walk(sorted, f);
    }

private:
    void takeWorkstation(int n, View value) { workstations.emplace_back(n, value); }

    template<class F>
    static void walk(const std::vector<std::pair<int, View>> &sorted, F &f)
    {
        int next = 1;
        for (size_t i = 0; i < sorted.size(); ++i) {
            if (i + 1 < sorted.size() && sorted[i + 1].first == sorted[i].first)
                continue;
            if (sorted[i].first != next || sorted[i].second.isEmpty())
                break;
            f(sorted[i].second);
            ++next;
        }
    }
};
using InputKeys = BasicInputKeys<QLatin1String>;
using MapInputKeys = BasicInputKeys<QStringView>;

class cInput : public zelk::InputRecordDocuments<cInput>
{
public:
    // Columns of an input list row, as the row constructor reads them.
    enum Column {
        ColName = 0, ColInstance = 1, ColDeviceType = 2, ColResilience = 3,
        ColWorkstations = 4, ColDriverName = 5, ColAlarmType = 6, ColDevNo = 7,
        ColSlotNo = 8, ColValid = 9, ColumnCount = 10
    };

    // From the keys of a section, its name and its comment lines: read()
    // with the documents set by setDocuments; the number is the digits
    // after "Input_" in the section name (0 when there are none). The
    // input is made even when read() fails.
    cInput(const QMap<QString, QString> &keys, const QString &sectionName,
           const QStringList &commentLines);
    // A new input: number and name, everything else at its default.
    cInput(int number, const QString &name);
    // An input of a file being read: its number and section name as read
    // (the text made in `texts`), everything else at its default.
    cInput(int number, QLatin1String sectionName, zelk::SharedTexts &texts);
    // From the cell texts of a pasted row (missing cells read empty): the
    // name, the instance (an instance input exactly when that cell is not
    // empty) and its device type, the resilience, the workstations, the
    // driver name, the alarm type and the driver number ("Slot No.").
    cInput(int number, const QStringList &rowCells);
    // A copy of source (its fields after the number) under another number
    // and name. A chosen instance replaces the driver of an instance input,
    // its device type and number looked up in documents; a numeric copy's
    // driver number moves by offset.
    cInput(int number, const cInput &source, const QString &instance, const QString &name,
           int offset, IGetDocuments *documents = nullptr);
    cInput(const cInput &) = default;
    cInput &operator=(const cInput &) = default;
    virtual ~cInput();

    // Fills the input from the keys of its section; instances and the
    // launch list are looked up in documents (null: none looked up, the
    // workstations read are kept). False for an empty map or an empty Name
    // (the fields after the name then keep their values).
    bool read(const QMap<QString, QString> &keys, IGetDocuments *documents);
    bool read(const QMap<QString, QString> &keys) { return read(keys, documents()); }
    bool read(const InputKeys &keys, IGetDocuments *documents);
    // The same, the texts made in `texts` (a reader of a whole file).
    bool read(const InputKeys &keys, IGetDocuments *documents, zelk::SharedTexts &texts);
    bool read(const MapInputKeys &keys, IGetDocuments *documents);
    // Appends the input's section as Latin-1 (see the codec for the
    // layout): LF after every line.
    void write(QByteArray &out) const;
    // The most bytes write() may take, and the writing itself into room of
    // that size; returns where the input's lines end.
    qsizetype writeRoom() const;
    char *write(char *room) const;

    // (setDocuments and documents: the documents the section constructor
    // reads with, zelk::InputRecordDocuments.)
    static QString sectionNameOf(int number) { return zelk::inputSectionName(number); }
    // Whether a key is one the input reads or rewrites itself (every other
    // key line is kept in otherLines).
    static bool isOwnKey(QStringView key);

    // Makes the input an instance input of `instance`, its device type and
    // driver number looked up in documents (an instance they do not know:
    // number -1 and no device type).
    void setDriverInstance(const QString &instance, IGetDocuments *documents);

    // The four alarm flags as one number (presence 1, resilience 2,
    // config 4, breakage 8).
    int alarmFlags() const;
    void setAlarmFlags(int flags);

    bool operator==(const cInput &other) const;
    bool operator!=(const cInput &other) const { return !(*this == other); }

    QString sectionName;
    QString name;
    int number = 0;
    bool instanceMode = false;
    QString deviceType;           // looked up, never stored in the file
    int resilienceMode = 0;       // 0 none, 1 "No", 2 "Yes", 3 a count
    int resilienceCount = -1;
    int driverNumber = -1;        // -1 unknown
    QString instance;             // the driver instance (instance mode)
    WorkstationList workstations;
    bool byName = false;
    QString driverName;
    bool presenceAlarm = false;
    bool resilienceAlarm = false;
    bool configAlarm = false;
    bool breakageAlarm = false;
    bool treatRxBrokenAsRxOnly = false;
    QStringList commentLines;
    // Key lines of the section the input does not know, as read; written
    // back behind the input's own keys and before its comment lines.
    QStringList otherLines;

private:
    template<class View>
    bool readKeys(const BasicInputKeys<View> &keys, IGetDocuments *documents,
                  zelk::SharedTexts *texts = nullptr);
    void lookUpInstance(IGetDocuments *documents);
};

} // namespace linkguard
