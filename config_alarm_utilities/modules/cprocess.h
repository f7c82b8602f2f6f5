#pragma once
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

namespace zelk {

class SectionKeys;
struct Latin1Section;

// A process of proc_def.cfg as the input plug-ins (device inputs and driver
// status) see it: an INPUT process
// of one input, an OR process gathering other processes, or (empty rule)
// any other process, which this record neither matches nor writes.
class cProcess
{
public:
    using KeyList = QList<QPair<QString, QString>>;

    // From the keys of a process section.
    explicit cProcess(const QMap<QString, QString> &section);
    explicit cProcess(const SectionKeys &section);
    // The same from a section of Latin-1 bytes (what a reader of the file's
    // bytes hands over): the same keys read the same way.
    explicit cProcess(const Latin1Section &section);
    // An INPUT process of input `input` of module `module`.
    cProcess(int module, int input, const QString &group, const QString &name);
    // An OR process gathering firstInput.
    cProcess(const QString &name, const QString &group, const QString &firstInput);
    virtual ~cProcess();

    QString rule() const { return m_rule; }
    QString group() const { return m_group; }
    // The record's own text: copy it before passing it to a call that may
    // delete the record (InputProcesses::insert, erase, remove).
    const QString &name() const { return m_name; }
    int module() const { return m_module; }
    int input() const { return m_input; }
    QStringList inputs() const { return m_inputs; }

    bool isInput(int module, int input) const;
    bool usesInputs(int module, const QSet<int> &inputs) const;
    // Appends a process name to an OR process's inputs (repeats allowed).
    void addInput(const QString &processName);
    // The same for many names, appended in this order with room made once.
    void addInputs(const QString *const *processNames, qsizetype count);
    // The record as the keys of its section in the order Rule, Group,
    // Inputs. False, and the list empty, for a rule it cannot write.
    bool write(KeyList &keys) const;
    // The values of those keys as the Latin-1 bytes of the file (characters
    // beyond Latin-1 as "?", as QString::toLatin1 gives them), for writers
    // of many processes; the same rules, the same warning.
    struct Latin1Keys
    {
        std::string rule, group, inputs;
    };
    bool write(Latin1Keys &keys) const;
    // The same keys as the lines "Rule=", "Group=" and "Inputs=" with their
    // values, each followed by eol, for a writer of the file's text: the
    // room they take at most (-1 for a rule write refuses; no warning), and
    // the lines written into such room (the end of what was written).
    qsizetype keyLinesRoom(qsizetype eolSize) const;
    // About that room without looking at the inputs' names (a share of
    // work for a writer of many processes); -1 where keyLinesRoom is.
    qsizetype keyLinesEstimate(qsizetype eolSize) const;
    char *writeKeyLines(char *room, std::string_view eol) const;

    // Whether a section's Rule, upper-cased, is INPUT.
    static bool isInputRule(const QMap<QString, QString> &section);

private:
    void read(const SectionKeys &section);
    bool writable() const;
    size_t inputsRoom() const;
    char *writeInputs(char *room) const;

    QString m_group;
    QString m_name;
    int m_input = -1;
    int m_module = -1;
    QString m_rule;
    QStringList m_inputs;
};

} // namespace zelk
