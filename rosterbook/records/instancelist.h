#pragma once
// The instance list `config/instances.xml` as the instances editor holds
// it: the rows its device and view tables show, the groups of a view, the
// name checks, the edits, and the write through the shared device-model
// writer.
//
// A list the shared line editor can follow is held as the line editor read
// it, each element taken into a small DOM of its own only when an edit or a
// look-up needs it; a save then changes only the lines of the elements that
// changed, when the file is laid out as the writer writes it (so the bytes
// are those of a whole-file write). Anything else (another layout, a file
// the line editor refuses, a caller asking for the whole document) parses
// the whole document once and goes on from it as before.
//
// The root is `instances`; its `instance` children are the instances in
// file order: a view when its `composite` is "yes" in any letter case, a
// device otherwise (also without `composite`). Other children of the root
// and of views are kept and written back. Free of widgets.

#include "refparts.h"

#include "config_alarm_utilities/listedit.h"
#include "config_alarm_utilities/xmlwriter.h"

#include <future>
#include <memory>
#include <vector>

#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace rosterbook {

// The cells of a device row: id, alt id, type, the four parts of `ref`,
// location and the composite text shown ("no" also when the element has no
// `composite`).
struct DeviceEntry
{
    QString id;
    QString altId;
    QString type;
    RefParts ref;
    QString location;
    QString composite;

    // The nine cells in the device table's column order.
    QStringList cells() const;
};

// The cells of a view row: id, alt id, type, location, "yes".
struct ViewEntry
{
    QString id;
    QString altId;
    QString type;
    QString location;
    QString composite;

    QStringList cells() const;
};

// A group of a view: its id and the member instance.
struct GroupEntry
{
    QString id;
    QString instance;
};

// Whether an `instance` element is a view: `composite` "yes" in any case.
bool isView(const QDomElement &instance);

// The ids of a list the line editor holds, by its elements (empty for
// children that are not instances), and their index: the first element of
// each id, the later ones of ids standing more than once apart. Worked out
// from the line editor alone, on a thread beside the load.
struct IdIndex
{
    std::vector<QString> ids;
    // Taken (moved) by the one list that made it once it is there; the
    // rows listed meanwhile read only `ids`.
    mutable QHash<QString, int> first;
    mutable QHash<QString, QList<int>> more;
};
using IdIndexResult = std::shared_future<std::shared_ptr<const IdIndex>>;

// The rows of one table (devices or views) in file order, as the list stood
// when they were listed. A row of an element held as the file has it reads
// its id and cells from the list's bytes only when asked for, so listing
// 50,000 rows reads none of them; the rows of elements changed before the
// listing, and every row of a list held as a whole document, are taken as
// they stand then.
class ListedRows
{
public:
    int size() const { return int(m_items.size()); }
    QString id(int row) const;
    // The row's cells in its table's column order (DeviceEntry::cells(),
    // ViewEntry::cells()).
    QStringList cells(int row) const;
    // One of them (a sort's key).
    QString cell(int row, int column) const;

private:
    friend class InstanceList;
    // A row taken as it stood when listed.
    struct Taken
    {
        QString id;
        QStringList cells;
    };
    void addFileRow(int file) { m_items.push_back(file); }
    void addTakenRow(const QString &id, QStringList cells);

    bool m_views = false;
    std::shared_ptr<const zelk::ListFileEdit> m_file;
    // Per row the line editor's element (>= 0), or -1 - its place in
    // m_taken: 4 bytes a row of the file, read only when asked for.
    std::vector<int> m_items;
    std::vector<Taken> m_taken;
    IdIndexResult m_ids;   // the ids of rows listed while they were worked out
};

class InstanceList
{
public:
    // Reads the list. On failure (cannot read, not well-formed, the root is
    // not `instances`) the list holds a new empty document, error has the
    // file and the reason (line and column for XML), and save() refuses
    // until a later load succeeds. Each id that stands twice in the file
    // gets a debug line.
    bool load(const QString &path, QString *error = nullptr);
    // The same for bytes (fuzz target, benchmark); where names the source in
    // messages.
    bool loadBytes(const QByteArray &bytes, const QString &where, QString *error = nullptr);

    // Whether the whole document has been parsed (a list the line editor
    // follows is parsed only when something needs all of it).
    bool wholeDocumentParsed() const { return !m_file; }
    // A document is held (the last load succeeded).
    bool isLoaded() const { return m_loaded; }
    // The last load of the list failed: nothing may be written over the file.
    bool loadFailed() const { return m_failed; }

    // The whole document (parsed when it is first asked for).
    zelk::XmlDocument &document();
    const zelk::XmlDocument &document() const;
    QDomElement root() const;

    // The rows of the two tables, in file order.
    QList<DeviceEntry> devices() const;
    QList<ViewEntry> views() const;
    // Both in one walk.
    void rows(QList<DeviceEntry> &devices, QList<ViewEntry> &views) const;
    // The same rows, each read when first asked for (the tables' fill).
    void listRows(ListedRows &devices, ListedRows &views) const;
    // The rows of the `instance` elements whose id is name exactly, in
    // document order (the rows of a repeated id made again after a delete).
    void rowsNamed(const QString &name, QList<DeviceEntry> &devices,
                   QList<ViewEntry> &views) const;
    // The groups of every view element named view (case-sensitive), in
    // document order.
    QList<GroupEntry> groupsOf(const QString &view) const;

    // Whether no `instance` element has the name (devices and views alike);
    // false without a document.
    bool instanceNameIsUnique(const QString &name) const;
    // Whether the first `instance` of the name is a view.
    bool isViewNamed(const QString &name) const;
    // The `instance` elements whose id is name exactly, in document order.
    QList<QDomElement> instancesNamed(const QString &name) const;
    // The ids standing more than once, each once, in order of first
    // repetition.
    QStringList duplicateIds() const;

    // Writes the whole list (indent 4) atomically through the shared writer.
    // Refused (false, with the reason) when no list is held or the last load
    // failed. written tells whether the bytes changed.
    bool save(const QString &path, QString *error = nullptr, bool *written = nullptr) const;

    // --- editing ------------------------------------------------------------
    // Every change of the list goes through these calls. Each changes the
    // document at once and is kept, in order, as an edit not yet applied, so
    // that it can be put again onto the file as another page left it
    // (reapplyOnto). None does anything while no list is held. Look-ups use
    // an index of the ids that follows every change, so no call walks the
    // whole list.

    // The first `instance` of the name, or a null element. (Changing the
    // element directly is not kept as an edit.)
    QDomElement firstInstance(const QString &name) const;
    // Sets an attribute of the first `instance` of the name; false when
    // there is none. Renaming (key `id`) keeps the index.
    bool setInstanceAttribute(const QString &name, const QString &key, const QString &value);
    // The same for every `instance` of the name; the number changed.
    int setEveryInstanceAttribute(const QString &name, const QString &key, const QString &value);
    // Appends a deep copy of element (an `instance`) as the root's last
    // child; gives the element appended.
    QDomElement appendInstance(const QDomElement &element);
    // An empty `instance` element to fill and give to appendInstance(): the
    // edit keeps that element itself rather than a copy of it (a paste
    // appends thousands), so it must not change once given.
    QDomElement newInstanceElement();
    // Removes the first `instance` of the name (with its children).
    bool removeInstance(const QString &name);
    // Puts a deep copy of element in the place of the first `instance` of
    // the name.
    bool replaceInstance(const QString &name, const QDomElement &element);
    // Appends a deep copy of the first `instance` of the name as the root's
    // last child, and gives the element in the old place the id newName.
    bool duplicateInstance(const QString &name, const QString &newName);
    // Adds a `group` (id, instance) as the last child of the first element
    // of the view name.
    bool appendGroup(const QString &view, const QString &id, const QString &member);
    // In every element of the view name, every `group` of the id gets the
    // attribute; the number of groups changed.
    int setGroupAttribute(const QString &view, const QString &group, const QString &key,
                          const QString &value);
    // In every element of the view name, removes the first child element
    // whose id is group.
    int removeGroup(const QString &view, const QString &group);
    // In every element of the view name, the first child element whose id
    // is group: a deep copy appended as the view's last child, the element
    // in the old place renamed newName.
    int duplicateGroup(const QString &view, const QString &group, const QString &newName);

    // The edits made since the last load or markApplied(), in order.
    int pendingEdits() const { return int(m_edits.size()); }
    // The edits are in the file now (after a save at apply).
    void markApplied() { m_edits.clear(); }
    // Reads the list from path again and puts the edits not yet applied on
    // top of it, each on the element it named (an edit whose element is gone
    // from the file is dropped). On failure the list is left as it was and
    // error has the file and the reason. dropped (when given) gets the
    // number of edits that found nothing to change.
    bool reapplyOnto(const QString &path, QString *error = nullptr, int *dropped = nullptr);

private:
    struct Edit
    {
        enum Kind {
            SetFirst, SetEvery, Append, Remove, Replace, Duplicate,
            AppendGroup, SetGroup, RemoveGroup, DuplicateGroup
        };
        Kind kind;
        QString name;       // the instance (or view) the edit names
        QString key;        // attribute, or the group's id
        QString value;      // new value, new name, or the group's member
        QString extra;      // the group attribute's value
        QDomElement element;   // Append, Replace: a copy in m_editHolder
    };

    // An element of a list held line by line: one of the file's (file, as
    // the line editor numbers them) or one an edit added; its own copy in
    // m_holder once something needed it (then it is written from the copy).
    // Its id is slotId(): 16 bytes a slot, for a list of 500,000 elements
    // made at every load.
    struct Slot
    {
        QDomElement element;
        int file = -1;
        bool instance = false;   // an `instance` child of the root
        bool removed = false;
    };

    bool accept(zelk::XmlDocument &read, const QString &where, QString *error);
    // Takes a list the line editor opened (nothing parsed beyond it).
    void acceptLines(std::shared_ptr<zelk::ListFileEdit> file, const QString &where);
    // Forgets what was held: no document, no slots, no index, no edits.
    void clearHeld();
    // A failed load: an empty document, every save refused.
    void refuse();
    // The whole document from the bytes held line by line and every change
    // made since (the DOM path from then on until the next load).
    void ensureDom() const;
    // Forgets the list held line by line.
    void dropLines() const;
    // The slot's element, made when first needed; null when it cannot be
    // (then only the whole document can serve).
    QDomElement slotElement(int slot) const;
    // The row of the slot's `instance` (a device or a view).
    void addSlotRow(int slot, QList<DeviceEntry> &devices, QList<ViewEntry> &views) const;
    // The slot's id: the one an edit gave it, else its element's in the
    // file (empty until the ids are settled).
    QString slotId(int slot) const;
    void setSlotId(int slot, const QString &id) { m_slotIds.insert(slot, id); }
    // The slots of the `instance` elements of the name, in document order.
    QList<int> slotsNamed(const QString &name) const;
    // Whether the file held line by line is laid out exactly as the writer
    // writes it (worked out once per load).
    bool linesAsWritten() const;
    // Writes the list by line edits; false with handled false when only a
    // whole-file write can give the right bytes.
    bool saveLines(const QString &path, QString *error, bool *written, bool *handled) const;
    // A list held line by line: its ids and their index are worked out
    // beside the load; look-ups scan the list until they are there, edits
    // and walks that need every id wait for them (settleIndex).
    bool indexPending() const;
    void settleIndex() const;
    // Whether a look-up walks the file for want of the index: the first one
    // after a load does (a name typed need not wait for the whole index),
    // a second one waits for the index instead (a paste's hundreds of
    // look-ups walked the whole list each).
    bool scanInsteadOfIndex() const;
    static std::shared_ptr<const IdIndex> indexIds(const zelk::ListFileEdit &file,
                                                   const QString &where);
    // The first slot of the `instance` elements of the name, -1 for none.
    int firstSlotOf(const QString &name) const;
    // The same by a walk over the file's elements (while the index is
    // worked out): all slots of the name, or the first.
    QList<int> scanNamed(const QString &name, bool firstOnly) const;
    // The index is made at the first walk over the list that needs it (the
    // tables' fill takes the ids in the same walk), then kept up to date.
    void ensureIndex() const;
    void indexOne(const QDomElement &e, const QString &id) const;
    void indexDone() const;
    // Index upkeep: an `instance` now has the id, or no longer has it.
    void indexAdd(const QString &id, const QDomElement &e);
    void indexRemove(const QString &id, const QDomElement &e);
    void slotIndexAdd(const QString &id, int slot);
    void slotIndexRemove(const QString &id, int slot);
    // Runs one edit on the document; 0 when it found nothing to change.
    // Replaying onto a file another page changed, an appended instance
    // whose name the file has now takes that element's place.
    // The number of elements changed.
    int run(const Edit &edit, bool replaying = false);
    // The same on a list held line by line; false (nothing changed) when an
    // element it needs cannot be made on its own.
    bool runLines(const Edit &edit, bool replaying, int *changed);
    // A group edit (SetGroup, RemoveGroup, DuplicateGroup) on the views.
    static int groupEdit(const Edit &edit, const QList<QDomElement> &views);
    // Runs an edit and keeps it when it changed something.
    int change(const Edit &edit);
    void record(Edit edit);

    mutable zelk::XmlDocument m_doc;
    bool m_loaded = false;
    bool m_failed = false;
    // id -> its first `instance` element; the later ones of ids that stand
    // more than once, in document order, apart (most ids stand once).
    mutable QHash<QString, QDomElement> m_first;
    mutable QHash<QString, QList<QDomElement>> m_more;
    mutable bool m_indexed = false;
    mutable bool m_reportTwice = true;   // the load's debug line about repeated ids
    // Held line by line (null: the whole document is held in m_doc).
    mutable std::shared_ptr<zelk::ListFileEdit> m_file;
    mutable std::vector<Slot> m_slots;
    // The ids of the file's elements, from the index once settled, and the
    // ids edits gave to slots (an element whose id changes has its own
    // copy), by slot.
    mutable std::shared_ptr<const IdIndex> m_fileIds;
    mutable QHash<int, QString> m_slotIds;
    mutable QDomDocument m_holder;   // owns the slots' elements
    // The same index over the slots.
    mutable QHash<QString, int> m_firstSlot;
    mutable QHash<QString, QList<int>> m_moreSlots;
    // Being worked out: the slots' ids and index (the last reference waits
    // for its thread).
    mutable IdIndexResult m_idIndex;
    mutable bool m_scannedWhilePending = false;
    mutable int m_asWritten = -1;   // linesAsWritten(): -1 not worked out yet
    mutable std::future<bool> m_asWrittenCheck;   // the same, worked out beside the load
    QString m_where;   // the file last read, for debug lines
    QList<Edit> m_edits;
    QDomDocument m_editHolder;   // owns the copies the edits keep
};

// Reads the `id` of every `type` child of a device type list, in file order.
// False, ids untouched, with the file and the reason when it cannot be read,
// does not parse or has another root than `devicetypes`.
bool readTypeIds(const QString &path, QStringList &ids, QString *error = nullptr);
bool parseTypeIds(const QByteArray &bytes, QStringList &ids, QString *error = nullptr);

} // namespace rosterbook
