#pragma once
// The processes an InputProcesses holds, by name, in one table keyed by
// section: proc_def.cfg finds a section without regard to ASCII letter case
// or to blanks around its name, so "Ws 3 Overall" and "WS 3 OVERALL " are
// one section. One held name answers for a section and is the key of its
// entry (the first held; when it goes, the first of the others in name
// order); another name of the same section (which a file can hold) is kept
// aside, by exact name. A process is found by its exact name in one
// look-up (a name kept aside costs a second), and so is the section a new
// name would reach: making a process costs one insertion, not one per
// question.
//
// The table does not own the processes: its owner deletes them.

#include "cprocess.h"
#include "config_alarm_utilities/namekey.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace zelk {

class ProcessTable
{
public:
    qsizetype size() const { return m_bySection.size() + m_others.size(); }
    bool isEmpty() const { return m_bySection.isEmpty() && m_others.isEmpty(); }
    void reserve(qsizetype count) { m_bySection.reserve(count); }
    void clear()
    {
        m_bySection.clear();
        m_others.clear();
    }
    void deleteAll()
    {
        qDeleteAll(m_bySection);
        qDeleteAll(m_others);
        clear();
    }

    // Whether this table is a copy of other that nothing was put into or
    // taken from since (it shares other's entries).
    bool isUnchangedCopyOf(const ProcessTable &other) const
    {
        return m_bySection.isSharedWith(other.m_bySection) && m_others.isSharedWith(other.m_others);
    }

    // The process held under exactly `name`, or null.
    cProcess *value(const QString &name) const
    {
        const auto it = m_bySection.constFind(SectionKey(name));
        if (it != m_bySection.cend() && it.key().text == name)
            return it.value();
        return m_others.isEmpty() ? nullptr : m_others.value(name);
    }
    bool contains(const QString &name) const { return value(name) != nullptr; }

    // The held name that answers for the section `name` reaches: `name`
    // itself when held, else the first held name of the section, else a
    // null text.
    QString sectionOf(const QString &name) const
    {
        if (!m_others.isEmpty() && m_others.contains(name))
            return name;
        const auto it = m_bySection.constFind(SectionKey(name));
        return it == m_bySection.cend() ? QString() : it.key().text;
    }

    // Every held name of the section `name` reaches, in name order.
    QStringList namesOfSection(const QString &name) const
    {
        const SectionKey key(name);
        QStringList names;
        const auto it = m_bySection.constFind(key);
        if (it == m_bySection.cend())
            return names;
        names << it.key().text;
        for (auto other = m_others.cbegin(); other != m_others.cend(); ++other) {
            if (SectionKey(other.key().text) == key)
                names << other.key().text;
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Puts process under `name`; the process `name` held before is
    // returned (not deleted), or null.
    cProcess *put(const QString &name, cProcess *process)
    {
        const SectionKey key(name);
        const auto it = m_bySection.find(key);
        if (it == m_bySection.end()) {
            m_bySection.emplace(key, process);
            return nullptr;
        }
        if (it.key().text == name)
            return std::exchange(it.value(), process);
        cProcess *&slot = m_others[NameKey(name)];
        return std::exchange(slot, process);
    }

    // Takes the process held under exactly `name` out (null when none).
    // When it answered for its section, the first other held name of the
    // section in name order answers from now on.
    cProcess *take(const QString &name)
    {
        const SectionKey key(name);
        const auto it = m_bySection.find(key);
        if (it == m_bySection.end() || it.key().text != name)
            return m_others.isEmpty() ? nullptr : m_others.take(name);
        cProcess *process = it.value();
        m_bySection.erase(it);
        const QString *first = nullptr;
        for (auto other = m_others.cbegin(); other != m_others.cend(); ++other) {
            const QString &held = other.key().text;
            if ((!first || held < *first) && SectionKey(held) == key)
                first = &held;
        }
        if (first) {
            const QString next = *first;
            m_bySection.emplace(SectionKey(next), m_others.take(next));
        }
        return process;
    }

    // The section `name` reaches, claimed for it when no held name reaches
    // it: the slot its process goes into at once (before any other change
    // of the table); null when the section is held.
    cProcess **claim(const QString &name)
    {
        const qsizetype before = m_bySection.size();
        cProcess *&slot = m_bySection[SectionKey(name)];
        return m_bySection.size() == before ? nullptr : &slot;
    }

    // Calls f(name, process) for every process held, in no set order.
    template <typename F>
    void forEach(F &&f) const
    {
        for (auto it = m_bySection.cbegin(); it != m_bySection.cend(); ++it)
            f(it.key().text, it.value());
        for (auto it = m_others.cbegin(); it != m_others.cend(); ++it)
            f(it.key().text, it.value());
    }

private:
    QHash<SectionKey, cProcess *> m_bySection;   // the first held name of each section
    QHash<NameKey, cProcess *> m_others;         // held names of a section another answers for
};

} // namespace zelk
