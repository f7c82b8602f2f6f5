#pragma once
// Process records of the process plug-in: the record `cProcess`, the
// library-wide process registry and the process name list.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace logicbench {

class ProcessRegistry;

class cProcess
{
public:
    // Rule numbers; the rule words read from a file, in any case, map onto them.
    enum Rule {
        NoRule = -1,
        RuleInput = 1,
        RuleAnd = 2,
        RuleOr = 3,
        RuleNot = 4,
        RuleTruth = 5,
        RuleTime = 6,
        RuleHoldoff = 7
    };

    // A new record: no rule, no day ticked, holdoff "0.00". Its name joins
    // the process name list for as long as the record exists (and is not
    // set aside: setNameListed).
    explicit cProcess(const QString &name);
    virtual ~cProcess();

    cProcess(const cProcess &) = delete;
    cProcess &operator=(const cProcess &) = delete;

    const QString &name() const { return m_name; }

    // Takes the new name when it is a valid item name and not in the process
    // name list (the record's own name counts as taken). The caller keeps the
    // registry key in step (see ProcessRegistry::rename).
    bool setName(const QString &newName);

    // Takes the record's name out of the process name list (false) or puts
    // it back (true): a record set aside with another system's registry
    // takes no name of the system shown.
    void setNameListed(bool listed);

    // Fills the record from the lines of one file section. True when the
    // section holds a valid rule.
    bool LoadSettings(const QStringList &lines);
    bool LoadSettings(const std::vector<QStringView> &lines);
    // The same, telling whether a line that is not blank holds a key the
    // reader does not take (a comment, an unknown key).
    bool LoadSettings(const std::vector<QStringView> &lines, bool *otherLines);

    // The record's lines for the file, each key + "=" + value, in file order.
    QStringList settings() const;
    // The same lines as Latin-1 appended to `latin1`, each ended by one
    // line feed.
    void appendSettings(QByteArray &latin1) const;

    // AND, OR and TRUTH only: no inputs (checkEmpty) or an input that names
    // no process of the registry (checkUnknown).
    bool hasInputProblem(bool checkEmpty, bool checkUnknown, const ProcessRegistry &registry) const;

    // Adds this record's name to the contributesTo lists of its inputs.
    void addToContributors(const ProcessRegistry &registry) const;

    // The rule text the editor stores for a rule number (" " for none).
    static QString ruleTextFor(int rule);
    // The rule number of a rule word, compared upper-cased; -1 for none.
    static int ruleNumberOf(QStringView word);

    // Fields, in the order of the record's design.
    QString notes;              // "|" stands for a line break
    QString group;
    QString ruleText;
    bool latch = false;
    bool ackOnce = false;
    bool retrigger = false;
    bool ignoreIntermediateStates = false;
    std::array<bool, 7> days {};   // 0 = Sunday ... 6 = Saturday
    QString end;                // "hh:mm"
    QString start;              // "hh:mm"
    QString mask;
    QStringList inputs;
    QStringList contributesTo;  // derived, never stored
    QStringList truthTable;
    int block = 0;
    int slot = 0;
    int rule = NoRule;
    QString holdoff = QStringLiteral("0.00");

    // Beyond the design: the lines under the header as the file held them,
    // when they hold more than the reader takes (unknown keys, comments), so
    // a save keeps those; empty otherwise and for a record the page made.
    QStringList sourceLines;
    // Where the record's section lay in the text its registry read last
    // (ProcessRegistry::readText; -1: a record not read from it).
    qsizetype readFrom = -1;
    qsizetype readLength = 0;
    // The registry's read again that last entered or kept the record.
    quint32 readPass = 0;

private:
    template <typename Sink> void emitSettings(Sink &&sink) const;
    static void addSetting(QStringList &list, const QString &key, const QString &value);

    QString m_name;
    bool m_nameListed = true;
};

// A section of a process file that did not become a record (unknown rule
// word, no rule, a name already loaded, a header with nothing under it, the
// lines before the first header). It is written back as it was read, so a
// save never drops what the reader could not take.
struct KeptSection
{
    QString name;           // the section name (empty for the lines before any header)
    bool hasHeader = true;  // false for the lines before the first header
    QStringList lines;      // the lines as read (header included), no line ends
};

// The process registry: process name -> record, in the code-unit order of
// the names ("B" before "a"). It owns its records and the kept sections.
class ProcessRegistry
{
public:
    using Map = std::map<QString, std::unique_ptr<cProcess>>;

    ProcessRegistry();
    ~ProcessRegistry();
    ProcessRegistry(const ProcessRegistry &) = delete;
    ProcessRegistry &operator=(const ProcessRegistry &) = delete;

    const Map &records() const { return m_map; }
    int size() const { return int(m_map.size()); }
    bool isEmpty() const { return m_map.empty(); }
    QStringList names() const;

    cProcess *find(const QString &name) const;
    bool contains(const QString &name) const { return m_index.contains(name); }

    // Takes a new record under its own name when that name is a valid item
    // name and no record holds it. On refusal the record is destroyed, null
    // is returned and `why` (when given) says why.
    cProcess *add(std::unique_ptr<cProcess> record, QString *why = nullptr);
    // The same without the name check: for records read from a file.
    cProcess *insertLoaded(std::unique_ptr<cProcess> record);

    // Renames a record and its key together; false (nothing changed) when the
    // record's setName refuses the new name or no record has the old one.
    bool rename(const QString &oldName, const QString &newName);

    // Takes a record out; the caller owns it.
    std::unique_ptr<cProcess> take(const QString &name);
    // Destroys a record; false when there is none of that name.
    bool remove(const QString &name);

    // Destroys every record and forgets the kept sections and the text read.
    void clear();
    // Room for this many records without growing the name index.
    void reserve(qsizetype records);

    // A read of a new text over the records of the last one, in place:
    // between beginReread and endReread each section that makes a record
    // either keeps the record of its name (keepReread) or enters a new one
    // (enterReread); endReread destroys the records neither kept nor
    // entered. The kept sections go at its beginning; the reader adds the
    // new text's.
    void beginReread();
    // The record of this name that the read has not kept or entered yet;
    // null when none. The record after the one found last is tried first
    // (a file lists its sections in the registry's order).
    cProcess *rereadCandidate(QStringView name);
    void keepReread(cProcess *record);
    // As insertLoaded, but a record of the same name from before the read
    // is replaced (destroyed); one the read kept or entered refuses it.
    cProcess *enterReread(std::unique_ptr<cProcess> record);
    void endReread();
    // After endReread: the registry holds records of the same names as
    // before the read again (none gone, none of a new name).
    bool rereadKeptNames() const { return m_readKeptNames; }

    // The text the registry was read from last (see cProcess::readFrom),
    // and the file's bytes it was made of (a read again of the same bytes
    // takes the text as it is).
    const QString &readText() const { return m_readText; }
    const QByteArray &readBytes() const { return m_readBytes; }
    void setReadText(QString text, QByteArray bytes)
    {
        m_readText = std::move(text);
        m_readBytes = std::move(bytes);
    }

    const std::vector<KeptSection> &keptSections() const { return m_kept; }
    void addKeptSection(KeptSection section) { m_kept.push_back(std::move(section)); }
    void clearKeptSections() { m_kept.clear(); }
    // Forgets the kept sections headed by this name (the later sections of a
    // name a record holds); returns how many there were.
    int removeKeptSections(const QString &name);

    // Swaps everything with another registry (records, kept sections, the
    // text read).
    void swap(ProcessRegistry &other);
    // Every record's name out of the process name list, or back in.
    void setNamesListed(bool listed);

private:
    Map m_map;
    QHash<QString, cProcess *> m_index;   // the same records by name, for look-ups
    std::vector<KeptSection> m_kept;
    QString m_readText;
    QByteArray m_readBytes;
    quint32 m_readPass = 0;
    bool m_readKeptNames = true;
    std::size_t m_readEntered = 0;   // records the read again kept or entered
    Map::iterator m_readHint;   // the record after the one a read again found last
};

// The key of a section line as the reader takes it: the trimmed line up to
// its first "=" (all of it without one).
QStringView processKeyOf(QStringView line);
// A key the reader takes from a section (for one rule or another).
bool isProcessKey(QStringView key);

// A value or name as one file line: each line break becomes "|".
QString oneLine(const QString &value);
// Appends text as one Latin-1 line (line breaks as "|"), then a line feed.
void appendLatin1Line(QByteArray &latin1, QStringView text);

// The library-wide registry and name list.
ProcessRegistry &processRegistry();

// True when the name is empty or is the name of an existing record.
bool isProcessNameUsed(const QString &name);
// The names of every existing record, each once per record, in no set order.
QStringList processNameList();

// Clears every record's contributesTo list, then adds each record to the
// lists of its inputs and of its mask.
void rebuildContributors(const ProcessRegistry &registry);

} // namespace logicbench
