/*
 * Shared helpers for the panel tests. writeFile and readFile handle raw bytes. DebugLines captures
 * Qt messages while it lives. Panel creates temporary devicetypes and template folders and owns a
 * device_type_editDlg, a spy on its dirty signal and a prompt Recorder. It offers helpers to load
 * and save types, pick rows and combo entries as a user would, and find a parameter's element in
 * memory or in the saved file.
 */
#pragma once
// What the panel tests share: a panel over a temporary description folder,
// its widgets, the debug lines it writes, the "dirty" count, and files.

#include "typeforge/panel/device_type_editdlg.h"
#include "typeforge/panel/listitems.h"

#include "sdk/prompt/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace typeforge_test {

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only if the file opens and every byte is written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    // An unreadable file yields an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The debug lines written while it lives.
class DebugLines
{
public:
    DebugLines()
    {
        // A Qt message handler is a plain function with no object, so it reaches the list through
        // this static pointer.
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler(&DebugLines::handle);
    }
    ~DebugLines()
    {
        // The handler in place before construction comes back.
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    Q_DISABLE_COPY_MOVE(DebugLines)
    const QStringList &lines() const { return m_lines; }
    int count(const QString &start) const
    {
        int n = 0;
        for (const QString &l : m_lines)
            n += l.startsWith(start) ? 1 : 0;
        return n;
    }
    void clear() { m_lines.clear(); }

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        // Messages of every type are appended, and none is passed on to the previous handler.
        if (s_lines)
            s_lines->append(text);
    }
    inline static QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

// A panel, a description folder and a template folder.
struct Panel
{
    // Members are initialised in declaration order. tmp comes first, so its path exists for dir
    // and templates, and panel comes before dirty, so the spy attaches to a constructed panel.
    QTemporaryDir tmp;
    QString dir = tmp.path() + QStringLiteral("/devicetypes/");
    QString templates = tmp.path() + QStringLiteral("/template/");
    std::unique_ptr<typeforge::device_type_editDlg> panel
        = std::make_unique<typeforge::device_type_editDlg>();
    std::unique_ptr<QSignalSpy> dirty
        = std::make_unique<QSignalSpy>(panel.get(), &typeforge::device_type_editDlg::dirty);
    zelk::prompt::Recorder prompts;

    Panel()
    {
        QDir().mkpath(dir);
        QDir().mkpath(templates);
    }
    typeforge::device_type_editDlg *operator->() const { return panel.get(); }

    QString path(const QString &type) const { return dir + type + QStringLiteral(".xml"); }
    bool load(const QString &type, const QByteArray &bytes)
    {
        // The bytes are written to the type's file before the panel reads it; a failed write skips
        // the load.
        return writeFile(path(type), bytes) && panel->loadTypeFile(dir, type);
    }
    bool load(const QString &type) { return panel->loadTypeFile(dir, type); }
    bool save(const QString &type) { return panel->saveTypeFile(dir, type); }

    QTreeWidgetItem *row(const QString &name) const
    {
        for (int i = 0; i < panel->lvParams->topLevelItemCount(); ++i)
            if (panel->lvParams->topLevelItem(i)->text(0) == name)
                return panel->lvParams->topLevelItem(i);
        return nullptr;
    }
    QStringList rowNames(int column = 0) const
    {
        QStringList out;
        for (int i = 0; i < panel->lvParams->topLevelItemCount(); ++i)
            out << panel->lvParams->topLevelItem(i)->text(column);
        return out;
    }
    // Picks the parameter's row as a user would.
    bool show(const QString &name)
    {
        QTreeWidgetItem *r = row(name);
        if (!r)
            return false;
        // The panel reacts to the current-item change itself; success is judged by whether its
        // currentName follows.
        panel->lvParams->setCurrentItem(r);
        return panel->currentName == name;
    }
    // The element of the parameter as written into the document.
    QDomElement param(const QString &name) const
    {
        // Searches the panel's in-memory document, not the file, for the first param whose name
        // matches.
        QDomElement root = panel->typeDocument->root();
        for (QDomElement e = root.firstChildElement("param"); !e.isNull();
             e = e.nextSiblingElement("param"))
            if (e.attribute("name") == name)
                return e;
        return QDomElement();
    }
    // The saved file's parameter, read again from disk.
    QDomElement savedParam(const QString &type, const QString &name, QDomDocument &doc) const
    {
        // doc is refilled from disk, so the element found reflects what the last save wrote.
        doc.setContent(readFile(path(type)));
        for (QDomElement e = doc.documentElement().firstChildElement("param"); !e.isNull();
             e = e.nextSiblingElement("param"))
            if (e.attribute("name") == name)
                return e;
        return QDomElement();
    }
    // Picks an entry of a combo box as a user would (activated).
    static void pick(QComboBox *combo, int index)
    {
        combo->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, so it is emitted here, which is the signal
        // connectEditors listens to.
        emit combo->activated(index);
    }
};

} // namespace typeforge_test
