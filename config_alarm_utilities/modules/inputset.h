#pragma once
// The inputs of the module an input editor shows, without its widgets: one
// record per input name (the name the editor edits it under), the inputs
// of the file whose name an earlier input already has (not edited, but
// written back, so a save loses nothing), the input numbers in use and
// where the search for a free number starts. Both input plug-ins keep
// their records here; a record has the fields `name` (QString) and
// `number` (int).

#include "config_alarm_utilities/sortruns.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace zelk {

template<class Record>
class InputSet
{
public:
    InputSet() = default;
    ~InputSet() { clear(); }
    InputSet(const InputSet &) = delete;
    InputSet &operator=(const InputSet &) = delete;

    // Owned; by name.
    const QMap<QString, Record *> &byName() const { return m_byName; }
    // Owned; inputs of the file shadowed by an earlier one of their name,
    // in file order.
    const QList<Record *> &shadowed() const { return m_shadowed; }
    // The numbers of the inputs, in the order they came.
    const QList<int> &numbers() const
    {
        dropNumbers();
        return m_numbers;
    }
    int size() const { return int(m_byName.size()); }
    bool isEmpty() const { return m_byName.isEmpty(); }
    Record *value(const QString &name) const { return m_byName.value(name); }
    bool contains(const QString &name) const { return m_byName.contains(name); }

    // An input of a file being read, in file order (owned from now on):
    // false when an earlier input has its name (it is then kept shadowed).
    bool take(Record *record)
    {
        m_numbers.append(record->number);
        use(record->number);
        // Modules list their inputs in name order, so most names go last.
        if (m_byName.isEmpty() || m_byName.lastKey() < record->name) {
            m_byName.insert(m_byName.cend(), record->name, record);
            return true;
        }
        const auto at = m_byName.lowerBound(record->name);
        if (at != m_byName.end() && at.key() == record->name) {
            m_shadowed.append(record);
            return false;
        }
        m_byName.insert(at, record->name, record);
        return true;
    }
    // The inputs of a file being read, in file order (owned from now on):
    // what take() gives for each in turn (shadowed[i] says whether
    // records[i] was kept shadowed), the names entered in name order in one
    // pass, so that the entries lie together in memory and a walk in name
    // order reads them in order.
    std::vector<bool> takeAll(const std::vector<Record *> &records)
    {
        std::vector<bool> shadowed(records.size(), false);
        if (!m_byName.isEmpty()) {
            for (size_t i = 0; i < records.size(); ++i)
                shadowed[i] = !take(records[i]);
            return shadowed;
        }
        m_numbers.reserve(m_numbers.size() + qsizetype(records.size()));
        for (const Record *record : records) {
            m_numbers.append(record->number);
            use(record->number);
        }
        // Name order, file order among equal names (the first one keeps
        // the name); modules list their inputs in name order, mostly.
        std::vector<int> compared;
        const auto byName = [&records](size_t a, size_t b) {
            return records[a]->name.compare(records[b]->name);
        };
        // Entered at the end of a plain map, which the index then takes
        // over whole (QMap's own insert checks for sharing at each).
        std::map<QString, Record *> entered;
        if (const auto merged = sortFewRuns(records.size(), byName, compared, kFewRuns)) {
            // compared[k - 1] == 0: the name of the one before.
            for (size_t k = 0; k < merged->size(); ++k) {
                const size_t i = (*merged)[k];
                if (k > 0 && compared[k - 1] == 0) {
                    shadowed[i] = true;
                    continue;
                }
                entered.emplace_hint(entered.cend(), records[i]->name, records[i]);
            }
        } else {
            std::vector<size_t> order(records.size());
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            std::stable_sort(order.begin(), order.end(), [&records](size_t a, size_t b) {
                return records[a]->name < records[b]->name;
            });
            const QString *last = nullptr;
            for (const size_t i : order) {
                Record *record = records[i];
                if (last && *last == record->name) {
                    shadowed[i] = true;
                    continue;
                }
                entered.emplace_hint(entered.cend(), record->name, record);
                last = &record->name;
            }
        }
        m_byName = QMap<QString, Record *>(std::move(entered));
        for (size_t i = 0; i < records.size(); ++i) {
            if (shadowed[i])
                m_shadowed.append(records[i]);
        }
        return shadowed;
    }
    // A new input under its name (not taken) and number (owned from now on).
    void add(Record *record)
    {
        m_byName.insert(record->name, record);
        m_numbers.append(record->number);
        use(record->number);
    }
    // The input of oldName goes by newName (not taken).
    // Renames the input of oldName; the first shadowed input of oldName
    // then takes that name and is returned (null when none).
    Record *rename(const QString &oldName, const QString &newName)
    {
        Record *record = m_byName.take(oldName);
        if (!record)
            return nullptr;
        record->name = newName;
        m_byName.insert(newName, record);
        return takeShadowed(oldName);
    }
    // Deletes the input of name: its number is free again (the search for
    // a free number starts no later than it), and the first shadowed input
    // of that name takes its place; that one is returned (null when none).
    Record *remove(const QString &name)
    {
        Record *record = m_byName.take(name);
        if (!record)
            return nullptr;
        dropNumber(record->number);
        m_searchStart = std::min(m_searchStart, record->number);
        delete record;
        return takeShadowed(name);
    }
    // Every input: the edited ones by name, then the shadowed ones (what a
    // save writes).
    QList<const Record *> all() const
    {
        QList<const Record *> list;
        list.reserve(m_byName.size() + m_shadowed.size());
        for (const Record *record : m_byName)
            list.append(record);
        for (const Record *record : m_shadowed)
            list.append(record);
        return list;
    }

    int searchStart() const { return m_searchStart; }
    void setSearchStart(int number) { m_searchStart = number; }
    // The first number from the search start (at least 1) that no input
    // has and `taken` lacks. The numbers in use are counted at the first
    // call and kept counted from then on: an editor handing out a number
    // for each of thousands of inputs in turn (each then starting the
    // search at it) does not gather them for every one.
    int nextNumber(const QSet<int> &taken = {}) const
    {
        countNumbers();
        int number = std::max(m_searchStart, 1);
        while (m_used->contains(number) || taken.contains(number))
            ++number;
        return number;
    }

    // Deletes every input; no number is in use, the search starts at 1.
    void clear()
    {
        qDeleteAll(m_byName);
        m_byName.clear();
        qDeleteAll(m_shadowed);
        m_shadowed.clear();
        m_numbers.clear();
        m_dropped.clear();
        m_used.reset();
        m_searchStart = 1;
    }

private:
    // Runs of names in order beyond which a file's inputs are sorted afresh.
    static constexpr size_t kFewRuns = 8;
    // The first shadowed input of name becomes the input of that name (no
    // input holds it now); null when there is none.
    Record *takeShadowed(const QString &name)
    {
        for (int i = 0; i < m_shadowed.size(); ++i) {
            if (m_shadowed.at(i)->name == name) {
                Record *next = m_shadowed.takeAt(i);
                m_byName.insert(name, next);
                return next;
            }
        }
        return nullptr;
    }
    // The first occurrence of number in the numbers goes (none: nothing
    // changes). Taken out when the numbers are next asked for: a paste that
    // replaces thousands of inputs does not shift the list for each. Each
    // number counted once (m_used), a number goes only while one is in use,
    // so the first occurrences left for a drop are the ones it meant.
    void dropNumber(int number)
    {
        // Counted, not searched: a search for a free number from the start
        // walks every number in use, for each input a paste replaces.
        countNumbers();
        if (!m_used->contains(number))
            return;
        release(number);
        ++m_dropped[number];
    }
    // How many inputs have each number, counted once (then kept counted).
    void countNumbers() const
    {
        if (m_used)
            return;
        dropNumbers();
        m_used.emplace();
        m_used->reserve(m_numbers.size());
        for (const int n : m_numbers)
            ++(*m_used)[n];
    }
    void dropNumbers() const
    {
        if (m_dropped.isEmpty())
            return;
        // In order: the first occurrences go.
        qsizetype kept = 0;
        for (qsizetype i = 0; i < m_numbers.size(); ++i) {
            const int number = m_numbers.at(i);
            const auto it = m_dropped.find(number);
            if (it != m_dropped.end()) {
                if (--it.value() == 0)
                    m_dropped.erase(it);
                continue;
            }
            m_numbers[kept++] = number;
        }
        m_numbers.resize(kept);
        m_dropped.clear();
    }
    // One more input has number, one fewer (once they are counted).
    void use(int number)
    {
        if (m_used)
            ++(*m_used)[number];
    }
    void release(int number)
    {
        if (!m_used)
            return;
        const auto it = m_used->find(number);
        if (it != m_used->end() && --it.value() == 0)
            m_used->erase(it);
    }

    QMap<QString, Record *> m_byName;
    QList<Record *> m_shadowed;
    // With the numbers dropped and not yet taken out (dropNumbers).
    mutable QList<int> m_numbers;
    mutable QHash<int, int> m_dropped;
    // How many inputs have each number, from the first nextNumber() on.
    mutable std::optional<QHash<int, int>> m_used;
    int m_searchStart = 1;
};

} // namespace zelk
