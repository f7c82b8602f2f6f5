#pragma once
// The session of an input-module page test (the device-input and the
// driver-status pages, widgets/inputs/inputmodulepage.h): a PageSession
// with the views both pages' tests read (module list, the page's own
// actions, panel children, the listed modules) and the user's steps on the
// module list (open a module, rename it in place). Header only.

#include "platform/host/testsupport/pagesession.h"

#include <QAction>
#include <QLineEdit>
#include <QTreeWidget>

namespace zelk {
namespace testsupport {

// The folders and process files of the fixture systems "A" and "B" both
// input pages' tests use.
inline const QString kInputsA = QStringLiteral("config/alarms/A/inputs");
inline const QString kProcDefA = QStringLiteral("config/alarms/A/proc_def.cfg");
inline const QString kInputsB = QStringLiteral("config/alarms/B/inputs");
inline const QString kProcDefB = QStringLiteral("config/alarms/B/proc_def.cfg");

// An input module file: [System] with Module `word`, Name and ConfigTool,
// then `inputs`.
inline QByteArray inputModuleText(const QByteArray &word, const QString &name, const QString &tool,
                                  const QByteArray &inputs = {})
{
    return "[System]\nModule=" + word + "\nName=" + name.toLatin1() + "\nConfigTool=" + tool.toLatin1() + "\n"
        + inputs;
}

// The fixture systems both input pages' tests share, written into the
// repository in the words of one page (`word`, the Module value, and
// `tool`, its menu path): system "A" with `procA`, the page's `modules`
// ("file name", text) in its inputs folder, two modules whose file names
// are not of the pattern ("al_acq_7.cfg", "al_acq_00007.cfg") and one in
// "inputsOld"; system "B" with one OR process and the module "Beta".
inline void writeInputSystems(const host::Fixture &fx, const QByteArray &word, const QString &tool,
                              const QByteArray &procA,
                              const QList<std::pair<QString, QByteArray>> &modules)
{
    const QString inputsA = kInputsA + QLatin1Char('/');
    fx.writeRepository(kProcDefA, procA);
    for (const auto &[file, text] : modules)
        fx.writeRepository(inputsA + file, text);
    fx.writeRepository(inputsA + QStringLiteral("al_acq_7.cfg"), inputModuleText(word, QStringLiteral("Short"), tool));
    fx.writeRepository(inputsA + QStringLiteral("al_acq_00007.cfg"),
                       inputModuleText(word, QStringLiteral("Long"), tool));
    fx.writeRepository(QStringLiteral("config/alarms/A/inputsOld/al_acq_0009.cfg"),
                       inputModuleText(word, QStringLiteral("Old"), tool));
    fx.writeRepository(kProcDefB, "[Beta_All]\nRule=OR\nGroup=\nInputs=\n");
    fx.writeRepository(kInputsB + QStringLiteral("/al_acq_0001.cfg"), inputModuleText(word, QStringLiteral("Beta"), tool));
}

// What an input page asks for at its first activation, whatever the system:
// the device-model documents and the device types' folder.
inline const QStringList kDocumentRequests = {
    QStringLiteral("downloadFile config/devicetypes.xml"), QStringLiteral("downloadFile config/instances.xml"),
    QStringLiteral("downloadFile config/launch.xml"), QStringLiteral("syncDirDownload config/devicetypes")};

// What an input page asks of the host in a session that chooses `system`
// (its first activation asking for `documents` too), edits a module,
// applies and closes, in order.
inline QStringList editSessionCommands(const QString &system, const QStringList &documents)
{
    const QString sys = QStringLiteral("config/alarms/") + system + QLatin1Char('/');
    return QStringList{QStringLiteral("dir config/alarms")} + documents
        + QStringList{QStringLiteral("checkoutFile ") + sys + QStringLiteral("proc_def.cfg"),
                      QStringLiteral("checkoutDir ") + sys + QStringLiteral("inputs"),
                      QStringLiteral("dirty"),
                      QStringLiteral("syncDirUpload ") + sys + QStringLiteral("inputs"),
                      QStringLiteral("uploadFile ") + sys + QStringLiteral("proc_def.cfg"),
                      QStringLiteral("clean"),
                      QStringLiteral("unlock ") + sys + QStringLiteral("inputs"),
                      QStringLiteral("unlock ") + sys + QStringLiteral("proc_def.cfg")};
}

// "natural", "lock-first" and, unless withShuffle is false, "shuffle-7".
inline void addOrders(bool withShuffle = true)
{
    addReplyOrders(withShuffle ? QList<quint32>{7} : QList<quint32>{});
}

// What the shared input-page tests (widgets/inputs/tests/tst_input_page.cpp,
// built once per input plug-in) need to know of a plug-in: its words and
// its fixture system "A".
struct InputPageWords
{
    QString plugin;          // the library, "inwatch"
    QString page;            // the menu path
    QString title;           // "ZELK Acquisition": docks, menu, tab, boxes
    QByteArray moduleWord;   // the Module value its new modules get
    QStringList fixedRequests;   // asked for at the first activation
    bool complexSpecs = false;   // complex instance files loaded too
    // System "A" of its fixture.
    QStringList modulesA;    // the listed modules, "name|file", sorted
    QString module;          // a module with inputs, its file and its
    QString moduleFile;      // inputs in list order
    QStringList inputs;
    QString otherModule;     // a module of the other input page in A, its
    QString otherModuleFile; // file, and the text of such a module
    QByteArray otherModuleText;
    QString process;         // a process of A's proc_def.cfg
    // Inputs whose cells come from the device-model lists (instance
    // inputs; on the driver-status page one by driver name too), as the
    // page writes them; the same after changeAField on the first of them
    // (in name order); and the cells the lists give, "input|column|text".
    QByteArray listedInputs;
    QByteArray listedInputsEdited;
    QStringList listedCells;
};

struct InputPageSession : PageSession
{
    config_plugin_base *page = nullptr;  // the page open() opened
    // How a plug-in's session changes a field of the input shown
    // (changeAField): as the user does, or by code whatever its enabling.
    enum Change { AsUser, Anyway };

    InputPageSession(const QString &plugin, const QString &menuPath, host::ReplyOrder order, quint32 seed)
        : PageSession({plugin, menuPath, host::Fixture::sampleTree(), order, seed, false})
    {
    }

    config_plugin_base *open()
    {
        page = PageSession::open();
        return page;
    }

    QTreeWidget *fileList() const { return dockChild<QTreeWidget>(); }
    // The page's own actions (the panel has actions of the same names).
    QAction *action(const char *name) const { return PageSession::action(name, Qt::FindDirectChildrenOnly); }
    template <class W>
    W *panel(const char *name) const
    {
        return child<W>(name);
    }

    // The listed modules, "name|file", sorted.
    QStringList modules() const
    {
        QStringList m = list("modules");
        m.sort();
        return m;
    }

    // Opens the page with the fixture system "A" current and every reply
    // delivered.
    bool openA() { return openOn(QStringLiteral("A")); }
    // The same with `system` current.
    bool openOn(const QString &system)
    {
        setCurrentSystem(system);
        if (!open())
            return false;
        host->pump();
        return prop("currentSystem") == system;
    }

    // Opens a module by navigating to it, as another page would.
    void openModule(const QString &name, const QString &input = QString())
    {
        host->navigate(menuPath(), input.isEmpty() ? name : name + QLatin1Char(';') + input);
        host->pump();
    }

    // The open rename editor of the module list.
    QLineEdit *renameEditor() const { return PageSession::renameEditor(fileList()); }

    // Renames the open module as the user does: the rename action, typing
    // and Return.
    bool rename(const QString &text)
    {
        action("rename")->trigger();
        return finishRename(fileList(), text);
    }
};

} // namespace testsupport
} // namespace zelk
