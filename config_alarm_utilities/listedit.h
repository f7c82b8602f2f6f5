#pragma once
// The line editor of the two device-model list files (config/devicetypes.xml,
// config/instances.xml): replaces, drops and adds child elements of the root
// as text, so every byte it does not touch stays as it was (comments, views,
// foreign elements, their layout and line ends). It never eats what it does
// not understand: a file it cannot follow is refused, and an edit whose
// result would not parse, or would lose an element no edit touched, is
// refused before anything is written. See docs/config_alarm_utilities.md.

#include "xmlwriter.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace zelk {

struct ListScan;
struct ScannedList;

class ListFileEdit
{
public:
    // Where an attribute of an element stands (defined with the editor),
    // and the same as the editor's table keeps it for each element.
    struct AttributeSpan;
    struct AttributeEntry;

    // How the editor holds the file (defined with the editor): its own
    // bytes, or their decoded text.
    enum class Units : quint8;

    // A child element of the root as the file holds it.
    struct Element
    {
        QString tag;
        // Its extent, from its "<" to the end of its own "/>" or of its own
        // end tag, in the editor's units: byte offsets in original() when
        // the editor works on the bytes, else offsets in the decoded text
        // (source() gives the extent's text either way).
        qsizetype start = 0;
        qsizetype end = 0;
        // Lines (from 0) of its first and last character.
        int firstLine = 0;
        int lastLine = 0;

        // In the file's order, entities undone, as an XML reader reads them.
        // Read from the start tag when asked (the editor has checked it).
        QList<XmlAttribute> attributes() const;
        bool hasAttribute(QStringView name) const;
        // The value; empty when absent (found, when given, tells).
        QString attribute(QStringView name, bool *found = nullptr) const;
        // The value as a view: into the file's text when it reads as it
        // stands, else into *decoded, which then holds it. Empty when
        // absent (found, when given, tells).
        QStringView attributeView(QStringView name, QString *decoded, bool *found = nullptr) const;
        // Whether the attribute is there with this value.
        bool attributeIs(QStringView name, QStringView value) const;

    private:
        friend class ListFileEdit;
        friend struct ListScan;
        // Where the attribute stands in the start tag, walked when asked
        // (no table is kept per element); false when it is not there.
        bool find(QStringView name, AttributeSpan *out) const;
        // The characters of count units from at (relative to its "<").
        void textOf(qsizetype at, qsizetype count, QString *out) const;
        // The editor's units at its "<" (its start tag is read from them),
        // and how many of them may be read from there.
        const void *m_units = nullptr;
        // Its attributes in the editor's table; a count of -1: none there
        // (a start tag too long for the table's entries), the tag is
        // walked when asked.
        const AttributeEntry *m_attributes = nullptr;
        int m_attributeCount = -1;
        // While scanning: its first entry in the table; bound: the units
        // that may be read from its "<".
        quint32 m_room = 0;
        Units m_kind{};
    };

    ListFileEdit();
    ~ListFileEdit();
    // Elements point into the editor: it moves, it is not copied.
    ListFileEdit(ListFileEdit &&other) noexcept;
    ListFileEdit &operator=(ListFileEdit &&other) noexcept;
    ListFileEdit(const ListFileEdit &) = delete;
    ListFileEdit &operator=(const ListFileEdit &) = delete;

    // Takes the bytes of a list file whose root must be rootTag. False, with
    // the reason, when they do not parse as the readers parse them
    // (Document::parseContent), have another root, are in an
    // encoding whose lines cannot be told apart in the bytes, or hold
    // something the editor cannot follow (then nothing may be edited).
    // attributes: whether the elements' attributes are kept in the
    // editor's table (Indexed: quick to ask of every element) or each start
    // tag is walked when one of its attributes is asked for (Walked: for an
    // edit that asks few; the open is then cheaper by the table).
    enum class Attributes : quint8 { Indexed, Walked };
    bool open(const QByteArray &bytes, const QString &rootTag, QString *error = nullptr,
              Attributes attributes = Attributes::Indexed);
    // open() for a file of the plain form alone (see docs/config_alarm_utilities.md):
    // false, with nothing open, for any other file, which open() would read
    // with an XML reader's pass first. For a reader that has a way of its
    // own for such files; what it takes is what open() takes, element for
    // element, and it is bound to Document::kMaxElementDepth as the readers
    // are.
    bool openPlain(const QByteArray &bytes, const QString &rootTag,
                   Attributes attributes = Attributes::Indexed);
    bool isOpen() const { return m_open; }

    const QByteArray &original() const { return m_bytes; }
    // The encoding the bytes are read and new lines written in: the declared
    // one; without a declaration UTF-8 when the bytes are UTF-8, else
    // windows-1252.
    QString encoding() const { return m_encoding.name(); }
    // The line end new lines get: "\r\n" when the file's first line ends so,
    // else "\n".
    QString lineEnd() const { return m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n"); }
    bool rootSelfClosed() const { return m_rootSelfClosed; }

    int count() const { return int(m_elements.size()); }
    const Element &element(int index) const { return m_elements.at(size_t(index)); }
    // The text of an element's extent.
    QString source(int index) const;
    // The file's text before the root's first child element (all of it
    // when the root has none), decoded as the readers decode it: the
    // prologue and the root's start tag.
    QString leadingText() const;
    // The file's text between two positions in the units element extents
    // use (from 0, the file's start, to units(), its end), decoded as the
    // readers decode it; into *out, whose room is reused.
    QString text(qsizetype from, qsizetype to) const;
    void text(qsizetype from, qsizetype to, QString *out) const;
    qsizetype units() const { return unitCount(); }
    // Whether the editor works on the file's bytes (a file of the plain
    // form in UTF-8, Latin-1 or windows-1252) rather than on a decoded
    // copy of its text.
    bool onBytes() const;

    // Edits, applied by result(). An element is replaced or removed once
    // (the last call counts). text is one or more lines separated by "\n",
    // indented as they are to stand (elementText gives them); an element
    // that has lines of its own is replaced by whole lines, one sharing a
    // line with other markup in place.
    void replace(int index, const QString &text);
    void remove(int index);
    // Lines inserted before the root's end tag, in the order of the calls. A
    // line the end tag shares is split before it; a self-closed root gets a
    // start and an end tag.
    void append(const QString &text);
    void clearEdits();
    bool hasEdits() const;

    // The edited bytes (the original bytes when no edit changes anything).
    // Lines no edit touched keep their bytes and line ends; new lines are in
    // the file's encoding (a character it lacks as a character reference)
    // with its line end. False, with the reason and out untouched, when the
    // result would not parse with the same root or would not hold, in order,
    // every child element of the root that no edit touched.
    bool result(QByteArray *out, QString *error = nullptr) const;
    // The same result as consecutive parts, views of original() and of new
    // bytes the parts hold (a file held as its bytes is then not copied);
    // unchanged when it is the original bytes as they are.
    struct Parts
    {
        std::vector<QByteArrayView> views;
        std::vector<QByteArray> owned;
        qsizetype size = 0;
        bool unchanged = false;
    };
    bool resultParts(Parts *out, QString *error = nullptr) const;

private:
    struct Edit
    {
        enum Kind { None, Replace, Remove } kind = None;
        QString text;
    };
    struct Op
    {
        qsizetype start;
        qsizetype end;
        QString text;
    };

    bool openAs(const QByteArray &bytes, const QString &rootTag, QString *error, Attributes attributes,
                bool plainOnly);
    bool scan(QString *error);
    // maxDepth: Document::kMaxElementDepth, or 0 when the depth was checked.
    bool checkPlain(int maxDepth);
    void take(ScannedList &scanned);
    void setLines();
    int lineOf(qsizetype pos) const;
    // The editor's units: the bytes or the decoded text.
    qsizetype unitCount() const;
    char16_t unitAt(qsizetype pos) const;
    QString unitText(qsizetype from, qsizetype to) const;
    bool blank(qsizetype from, qsizetype to) const;
    bool standsAlone(const Element &e) const;
    QString withLineEnds(const QStringList &lines, bool endEach) const;
    bool appendKept(QByteArray &out, QString *text, qsizetype from, qsizetype to) const;
    bool buildOps(std::vector<Op> &ops) const;

    bool m_open = false;
    Attributes m_attributeKeeping = Attributes::Indexed;
    QByteArray m_bytes;
    QString m_rootTag;
    TextEncoding m_encoding;
    int m_bom = 0;
    QString m_declaredEncoding;   // as the editor read the declaration; empty: none
    bool m_undeclared8bit = false;   // no declaration, not UTF-8: windows-1252
    bool m_crlf = false;
    // The file is of the plain form the editor checks without an XML reader
    // (see checkPlain()); its edits are then checked the same way, and it
    // works on the bytes.
    bool m_plain = false;
    Units m_units{};
    QString m_text;   // the decoded text, unless working on the bytes
    std::vector<qsizetype> m_lines;      // start of each line in the units, then their count
    std::vector<qsizetype> m_lineByte;   // the same in m_bytes, when the units are the text
    std::vector<Element> m_elements;
    std::vector<AttributeEntry> m_attributes;   // the elements' attributes
    std::map<int, Edit> m_edits;   // by element
    QStringList m_appends;
    bool m_rootSelfClosed = false;
    qsizetype m_rootTagEnd = 0;   // just past the root's start tag
    qsizetype m_rootEnd = 0;      // the "<" of the root's end tag
};

// A list file read and opened in the line editor ahead of its edit, on a
// thread of its own, while the caller does other work first. editListFile
// takes what it read when given it for the same file and root, and the file
// still stands as it was read (the same file, size and times); otherwise it
// reads the file itself, as without it.
class ListFileAhead
{
public:
    ListFileAhead();
    ~ListFileAhead();   // waits for the thread
    ListFileAhead(const ListFileAhead &) = delete;
    ListFileAhead &operator=(const ListFileAhead &) = delete;

    // Starts reading path for the root rootTag; not a regular file (a FIFO
    // would hold the read until a writer came) or no thread to be had:
    // nothing is read ahead.
    void start(const QString &path, const QString &rootTag);
    // Whether an edit took what was read.
    bool wasTaken() const { return m_taken; }

private:
    friend bool editListFile(const QString &, const QString &, const std::function<void(ListFileEdit &)> &,
                             QString *, bool *, bool, ListFileAhead *);
    // Waits for the read; its bytes and editor when it was of path for
    // rootTag, the editor took the bytes, and the file has not changed
    // since. Taken once.
    bool take(const QString &path, const QString &rootTag, QByteArray *bytes, ListFileEdit *editor);

    struct Read;
    std::unique_ptr<Read> m_read;
    bool m_taken = false;
};

// Reads the list file at path (a missing one, when createMissing, starts as
// XmlDocument::newListFile(rootTag)), lets edit change it, and writes the
// result back atomically unless it equals the file's bytes. False, with the
// reason and the file untouched, when it cannot be read, opened for line
// edits, the edit is refused, or it cannot be written (read-only, folder).
// ahead (when given) may hold the file read already.
bool editListFile(const QString &path, const QString &rootTag,
                  const std::function<void(ListFileEdit &)> &edit, QString *error = nullptr,
                  bool *written = nullptr, bool createMissing = true, ListFileAhead *ahead = nullptr);

} // namespace zelk
