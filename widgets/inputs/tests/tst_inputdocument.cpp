// The input pages' document without a page: where a save of the open module
// writes (the page's own copy, the working copy's file, nowhere), which box
// it asks for, what Apply writes of the process changes, what it uploads
// and what it leaves out when something could not be written.

#include "widgets/inputs/inputdocument.h"
#include "widgets/inputs/inputeditor.h"
#include "widgets/inputs/inputtransfers.h"
#include "widgets/inputs/inputmodulelistmodel.h"
#include "config_alarm_utilities/modules/modulenames.h"

#include "config_alarm_utilities/modules/cacqfile.h"
#include "config_alarm_utilities/modules/inputmodules.h"

#include "inputsessionrig.h"

#include <QDateTime>
#include <QLoggingCategory>

using namespace zelk;

namespace {

Q_LOGGING_CATEGORY(lcDocumentTest, "zelk.test.inputdocument")

const QString kProc = QStringLiteral("config/alarms/North/proc_def.cfg");
const QString kSouthProc = QStringLiteral("config/alarms/South/proc_def.cfg");
const QString kInputs = QStringLiteral("config/alarms/North/inputs");
const QString kModule = kInputs + QStringLiteral("/al_acq_0001.cfg");

// An editor that writes what it is told to and says what it was asked.
struct StubEditor final : InputEditor
{
    bool changed = false;
    bool saves = true;
    bool processChanges = false;
    bool processesSave = true;
    QString unreadable;
    QSet<int> namedByProcesses;
    QStringList calls;   // "saveFile <root> <dirty>", "saveProcesses <path>"
    // What the editor was told to show: "clear", "level <n>", "load <path>",
    // "heading <html>", "access <module> <processes>", "take", "restore",
    // "forget", "loadProcesses <path>", "navigate <input>".
    QStringList steps;
    QString shownInput;

    bool loadFile(const QString &path) override
    {
        steps << "load " + path;
        return true;
    }
    bool saveFile(cAcqFile *module, const QString &rootDir, const QString &, bool dirty) override
    {
        calls << QStringLiteral("saveFile %1 %2").arg(rootDir).arg(dirty);
        if (!saves)
            return false;
        if (dirty) {
            QFile f(rootDir + '/' + module->fileName());
            if (!f.open(QIODevice::WriteOnly))
                return false;
            f.write("[System]\nModule=Acquisition\nName=Edited\n");
        }
        return true;
    }
    bool loadProcesses(const QString &path) override
    {
        steps << "loadProcesses " + path;
        return true;
    }
    bool saveProcesses(const QString &path) override
    {
        calls << "saveProcesses " + path;
        return processesSave;
    }
    ProcessChanges takeProcessChanges() override
    {
        steps << "take";
        return {};
    }
    void restoreProcessChanges(ProcessChanges) override { steps << "restore"; }
    void forgetProcesses() override { steps << "forget"; }
    QSet<int> modulesNamedByProcesses() const override { return namedByProcesses; }
    void clearModule() override
    {
        steps << "clear";
        shownInput.clear();
    }
    void setEnableLevel(int level) override { steps << QStringLiteral("level %1").arg(level); }
    void setWriteAccess(bool module, bool processes) override
    {
        steps << QStringLiteral("access %1 %2").arg(module).arg(processes);
    }
    bool applyCurrentInput() override { return true; }
    void navigateToInput(const QString &name) override
    {
        steps << "navigate " + name;
        shownInput = name;
    }
    QString currentInputName() const override { return shownInput; }
    bool isModuleChanged() const override { return changed; }
    bool hasProcessChanges() const override { return processChanges; }
    QString unreadablePath() const override { return unreadable; }
    void setModuleHeading(const QString &html) override { steps << "heading " + html; }
};

// A document over North's modules on a fresh working copy, the open module
// al_acq_0001.cfg, the boxes it asks for written down.
struct Rig : InputSessionRig
{
    InputTransfers transfers;
    InputModules modules{QStringLiteral("Alarms/Test")};
    InputDocument document;
    StubEditor editor;
    cAcqFile *module = nullptr;
    QStringList boxes;   // "Lock <path>", "<title>: <text>"

    Rig()
        : transfers(session, DocumentLoaders::ComplexSpecs::Without, &lcDocumentTest, QByteArray(), QByteArray(), {}),
          document(modules, session, transfers)
    {
        session.setDocument(&document);
        document.setEditor(&editor);
        document.setHeadingPrefix(QStringLiteral("<h1>Test "));
        QObject::connect(&document, &InputDocument::notLocked,
                         [this](const QString &path) { boxes << "Lock " + path; });
        QObject::connect(&document, &PageDocument::notice,
                         [this](PageDocument::Notice, const QString &title, const QString &text) {
                             boxes << title + ": " + text;
                         });
        put(kProc, "[P]\n");
        put(kModule, "[System]\nModule=Acquisition\nName=M\n");
        transfers.enterProcessFile(QStringLiteral("North"));
        transfers.requestProcessFile();
        transfers.enterInputsFolder();
        transfers.requestInputsFolder();
        play({"download 0 " + kProc, "download 0 " + kModule, "download 3 " + kInputs});
        module = new cAcqFile(kModule, QStringLiteral("M"), 1, modules.owner(), false);
        module->setLastModified(root.filePath(kModule));
        modules.records().add(std::unique_ptr<cAcqFile>(module));
        modules.setOpen(module);
    }

    QStringList uploaded(bool saved) const
    {
        QStringList out;
        for (const PageDocument::Upload &u : document.uploads(session.ledger(), saved))
            out << u.path;
        return out;
    }
};

} // namespace

class TestInputDocument : public QObject
{
    Q_OBJECT

private slots:
    void savingTheOpenModule_data();
    void savingTheOpenModule();
    void aReadOnlyFolderIsToldOnce();
    void applyWritesAndUploads_data();
    void applyWritesAndUploads();
    void keptProcessChangesGoIntoTheirFile();
    void whatMayBeDoneWithTheOpenModule_data();
    void whatMayBeDoneWithTheOpenModule();
    void aNewModuleFileSkipsTakenNumbers();
    void aDeleteWaitsForApply_data();
    void aDeleteWaitsForApply();
    void theEditorFollowsTheOpenModule_data();
    void theEditorFollowsTheOpenModule();
    void newModulesAndCopiesAreWrittenAtOnce();
    void aSystemLeftKeepsItsProcessChanges();
    void aDeletedModuleLeavesTheListAndTheEditor();
    void renamesTypedIntoARow_data();
    void renamesTypedIntoARow();
    void choosingASystem_data();
    void choosingASystem();
    void aRescanReadsTheOpenModuleAgainWhileUnedited_data();
    void aRescanReadsTheOpenModuleAgainWhileUnedited();
    void selectingARow_data();
    void selectingARow();
    void editsMarkThePageDirtyOnceAModuleIsRead();
    void arrivedDocumentsShowTheOpenModuleAgain_data();
    void arrivedDocumentsShowTheOpenModuleAgain();
    void anInputsFolderThatCannotBeMadeIsTold();
};

void TestInputDocument::savingTheOpenModule_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("dirty");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("unread");
    QTest::addColumn<bool>("editorSaves");
    QTest::addColumn<bool>("saved");        // saveOpenModule
    QTest::addColumn<QString>("writtenTo"); // "own", "working", "" (not asked)
    QTest::addColumn<QStringList>("boxes");

    const QString unwritten = "Error: Error:\nThe module file " + kModule + " could not be written.";
    QTest::newRow("an edit goes into the page's own copy")
        << true << true << true << false << true << true << "own" << QStringList();
    QTest::newRow("a clean page writes nothing: read where it is")
        << true << false << false << false << true << true << "working" << QStringList();
    QTest::newRow("no lock, an edit: kept in the editor and told")
        << false << true << true << false << true << false << "" << QStringList{"Lock " + kInputs};
    QTest::newRow("no lock, nothing edited: nothing to save")
        << false << true << false << false << true << true << "" << QStringList();
    QTest::newRow("never read: never saved over")
        << true << true << true << true << true << false << "" << QStringList();
    QTest::newRow("the editor could not write it")
        << true << true << true << false << false << false << "own" << QStringList{unwritten};
}

void TestInputDocument::savingTheOpenModule()
{
    QFETCH(bool, locked);
    QFETCH(bool, dirty);
    QFETCH(bool, changed);
    QFETCH(bool, unread);
    QFETCH(bool, editorSaves);
    QFETCH(bool, saved);
    QFETCH(QString, writtenTo);
    QFETCH(QStringList, boxes);

    Rig rig;
    if (locked)
        rig.play({"lock 0 " + kInputs});
    if (dirty)
        rig.session.markDirty();
    rig.editor.changed = changed;
    rig.editor.saves = editorSaves;
    if (unread)
        rig.editor.unreadable = rig.document.modulePath(kModule);

    QCOMPARE(rig.document.saveOpenModule(), saved);
    QCOMPARE(rig.boxes, boxes);
    const QString root = writtenTo == "own" ? rig.modules.staging().root()
        : writtenTo == "working"            ? rig.root.path()
                                            : QString();
    const QStringList calls = root.isEmpty() ? QStringList()
                                             : QStringList{QStringLiteral("saveFile %1 %2").arg(root).arg(dirty)};
    QCOMPARE(rig.editor.calls, calls);
    // The working copy's file is Apply's to change.
    QCOMPARE(rig.read(kModule), QByteArray("[System]\nModule=Acquisition\nName=M\n"));
    // What the page reads of the module next is what it wrote.
    QCOMPARE(rig.document.modulePath(kModule) != rig.root.filePath(kModule), saved && writtenTo == "own");
}

void TestInputDocument::aReadOnlyFolderIsToldOnce()
{
    Rig rig;
    rig.session.markDirty();
    rig.editor.changed = true;
    QVERIFY(!rig.document.saveOpenModule());
    QVERIFY(!rig.document.saveModule(rig.module));
    QCOMPARE(rig.boxes, QStringList{"Lock " + kInputs});
}

void TestInputDocument::applyWritesAndUploads_data()
{
    QTest::addColumn<bool>("moduleSaves");
    QTest::addColumn<bool>("procLocked");
    QTest::addColumn<bool>("procSaves");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QStringList>("uploads");
    QTest::addColumn<QStringList>("boxes");

    QTest::newRow("all written: the folder and the process file go up")
        << true << true << true << true << QStringList{kInputs, kProc} << QStringList();
    QTest::newRow("the module not written: its folder stays")
        << false << true << true << false << QStringList{kProc}
        << QStringList{"Error: Error:\nThe module file " + kModule + " could not be written."};
    QTest::newRow("the process file not written: it stays")
        << true << true << false << false << QStringList{kInputs}
        << QStringList{"Error: Error:\nThe process file " + kProc + " could not be written."};
    QTest::newRow("the process file not held: told, never success")
        << true << false << true << false << QStringList{kInputs} << QStringList{"Lock " + kProc};
}

void TestInputDocument::applyWritesAndUploads()
{
    QFETCH(bool, moduleSaves);
    QFETCH(bool, procLocked);
    QFETCH(bool, procSaves);
    QFETCH(bool, saved);
    QFETCH(QStringList, uploads);
    QFETCH(QStringList, boxes);

    Rig rig;
    rig.play({"lock 0 " + kInputs});
    if (procLocked)
        rig.play({"lock 0 " + kProc});
    rig.session.markDirty();
    rig.editor.changed = true;
    rig.editor.saves = moduleSaves;
    rig.editor.processChanges = true;
    rig.editor.processesSave = procSaves;
    rig.document.setProcessesChanged();

    QCOMPARE(rig.document.save(), saved);
    QCOMPARE(rig.boxes, boxes);
    QCOMPARE(rig.uploaded(saved), uploads);
    if (procLocked)
        QVERIFY(rig.editor.calls.contains("saveProcesses " + rig.root.path() + '/' + kProc));
    else
        QVERIFY(!rig.editor.calls.join(' ').contains("saveProcesses"));

    // The folder's own module files go into the working copy just before
    // it goes up.
    QVERIFY(rig.document.saveFolder(kInputs));
    QCOMPARE(rig.read(kModule).contains("Name=Edited"), moduleSaves);
    rig.document.applied();
    QVERIFY(!rig.module->isModified());
    QVERIFY(!rig.document.processesChanged());
}

void TestInputDocument::keptProcessChangesGoIntoTheirFile()
{
    Rig rig;
    rig.put(kSouthProc, "[Gone]\nRule=OR\n[Stays]\nRule=OR\n");
    ProcessChanges changes;
    changes.removed << QStringLiteral("Gone");
    rig.document.keepProcessChanges(kSouthProc, std::move(changes));

    // Not held: told, kept, not uploaded.
    QVERIFY(!rig.document.save());
    QCOMPARE(rig.boxes, QStringList{"Lock " + kSouthProc});
    QVERIFY(rig.read(kSouthProc).contains("[Gone]"));

    // Held: written, and no longer kept.
    rig.session.askFile(QStringLiteral("checkoutFile"), kSouthProc);
    rig.play({"download 0 " + kSouthProc, "lock 0 " + kSouthProc});
    QVERIFY(rig.document.save());
    QVERIFY(!rig.read(kSouthProc).contains("[Gone]"));
    QVERIFY(rig.read(kSouthProc).contains("[Stays]"));
    QCOMPARE(rig.uploaded(true), QStringList{kSouthProc});
    QVERIFY(!rig.document.takeKeptProcessChanges(kSouthProc));
}

void TestInputDocument::whatMayBeDoneWithTheOpenModule_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("unread");
    QTest::addColumn<bool>("change");
    QTest::addColumn<bool>("remove");
    QTest::newRow("read, its folder locked") << true << true << false << true << true;
    QTest::newRow("unread: it may only go") << true << true << true << false << true;
    QTest::newRow("its folder not locked") << true << false << false << false << false;
    QTest::newRow("none open") << false << true << false << false << false;
}

void TestInputDocument::whatMayBeDoneWithTheOpenModule()
{
    QFETCH(bool, open);
    QFETCH(bool, locked);
    QFETCH(bool, unread);
    QFETCH(bool, change);
    QFETCH(bool, remove);
    Rig rig;
    if (locked)
        rig.play({"lock 0 " + kInputs});
    if (unread)
        rig.editor.unreadable = rig.document.modulePath(kModule);
    if (!open)
        rig.modules.setOpen(nullptr);
    const InputDocument::OpenRights rights = rig.document.openRights();
    QCOMPARE(rights.change, change);
    QCOMPARE(rights.remove, remove);
}

void TestInputDocument::aNewModuleFileSkipsTakenNumbers()
{
    Rig rig;
    // 1 is in the working copy, 2 an INPUT process still names.
    rig.editor.namedByProcesses = {2};
    const InputDocument::NewFile file = rig.document.newModuleFile();
    QCOMPARE(file.number, 3);
    QCOMPARE(file.entry, QStringLiteral("al_acq_0003.cfg"));
    QCOMPARE(file.path, kInputs + QStringLiteral("/al_acq_0003.cfg"));
}

void TestInputDocument::aDeleteWaitsForApply_data()
{
    QTest::addColumn<bool>("inWorkingCopy");
    QTest::newRow("a module read from the working copy") << true;
    QTest::newRow("a new module without a working-copy file") << false;
}

void TestInputDocument::aDeleteWaitsForApply()
{
    QFETCH(bool, inWorkingCopy);
    Rig rig;
    if (!inWorkingCopy)
        QVERIFY(QFile::remove(rig.root.filePath(kModule)));
    QVERIFY(rig.document.deleteOpen());
    QCOMPARE(rig.boxes, QStringList());
    // Deleted for the page (a delivery of it is not listed again) when the
    // working copy has a file to remove.
    QCOMPARE(rig.modules.staging().isDeleted(kModule), inWorkingCopy);
    QCOMPARE(QFileInfo::exists(rig.root.filePath(kModule)), inWorkingCopy);
    // Apply removes it from the working copy.
    QVERIFY(rig.document.saveFolder(kInputs));
    QVERIFY(!QFileInfo::exists(rig.root.filePath(kModule)));
}

// What the editor is told when a module is opened, read again or shown
// again with the documents, and whether the page may be marked dirty
// meanwhile. op: "open" (the module, none open before), "open none",
// "open another" (the open module edited and not writable: it stays),
// "reload", "reshow" (the documents arrived; "reshow locked": its edits
// saved first).
void TestInputDocument::theEditorFollowsTheOpenModule_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<bool>("done");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("open");

    const QString load = "load %1/" + kModule;
    const QString heading = QStringLiteral("heading <h1>Test M</h1>");
    QTest::newRow("a module opened") << "open" << true
        << QStringList{"clear", "level 2", load, heading, "access 0 0"} << "M";
    QTest::newRow("none opened") << "open none" << true
        << QStringList{"clear", "level 0", "heading <h1>Module</h1>", "access 0 0"} << "";
    QTest::newRow("the open module's edits cannot be saved: it stays") << "open another" << false
        << QStringList{} << "M";
    QTest::newRow("read again") << "reload" << true
        << QStringList{"clear", "level 2", load, heading, "access 0 0"} << "M";
    QTest::newRow("shown again, the input shown before too") << "reshow locked" << true
        << QStringList{"clear", "level 2", "load <own>/" + kModule, heading, "access 1 0", "navigate Door"} << "M";
    QTest::newRow("edits that may not be saved stay shown") << "reshow" << false << QStringList{} << "M";
}

void TestInputDocument::theEditorFollowsTheOpenModule()
{
    QFETCH(QString, op);
    QFETCH(bool, done);
    QFETCH(QStringList, steps);
    QFETCH(QString, open);

    Rig rig;
    QVERIFY(rig.document.isLoading());
    bool result = true;
    if (op == "open") {
        rig.modules.setOpen(nullptr);
        result = rig.document.openModule(kModule);
        QVERIFY(!rig.document.isLoading());
    } else if (op == "open none") {
        result = rig.document.openModule(QString());
        open.clear();
    } else if (op == "open another") {
        rig.session.markDirty();
        rig.editor.changed = true;
        result = rig.document.openModule(QString());
    } else if (op == "reload") {
        rig.document.reloadOpen();
        QVERIFY(rig.document.isLoading());   // as it was before
    } else {
        if (op == "reshow locked")
            rig.play({"lock 0 " + kInputs});
        rig.session.markDirty();
        rig.editor.changed = true;
        rig.editor.shownInput = QStringLiteral("Door");
        result = rig.document.reopenWithDocuments();
    }
    QCOMPARE(result, done);
    for (QString &step : steps) {
        step.replace(QLatin1String("<own>"), rig.modules.staging().root());
        step.replace(QLatin1String("%1"), rig.root.path());
    }
    QStringList got = rig.editor.steps;
    got.removeAll("take");   // (not asked here)
    QCOMPARE(got, steps);
    QCOMPARE(rig.modules.open() ? rig.modules.open()->name() : QString(), open);
}

// New and Duplicate: listed and open, the page dirty, written into the
// page's own copy at once (not the working copy), the heading naming them.
void TestInputDocument::newModulesAndCopiesAreWrittenAtOnce()
{
    Rig rig;
    rig.play({"lock 0 " + kInputs});
    rig.document.openModule(kModule);
    rig.editor.steps.clear();
    const InputDocument::Made made = rig.document.newModule();
    QVERIFY(made.module && made.problem.isEmpty());
    QCOMPARE(rig.modules.open(), made.module);
    QCOMPARE(made.module->fileName(), kInputs + QStringLiteral("/al_acq_0002.cfg"));
    QCOMPARE(rig.document.list().rowOf(made.module), rig.document.list().rowCount() - 1);
    QVERIFY(rig.session.isDirty());
    QVERIFY(!rig.document.isLoading());
    QCOMPARE(rig.editor.steps.value(0), QStringLiteral("clear"));
    QVERIFY(rig.editor.steps.contains("heading <h1>Test al_acq_0002.cfg</h1>"));
    QCOMPARE(rig.editor.calls.last(), QStringLiteral("saveFile %1 1").arg(rig.modules.staging().root()));
    QVERIFY(!QFileInfo::exists(rig.root.filePath(made.module->fileName())));

    const InputDocument::Made copy = rig.document.copyOpen();
    QVERIFY(copy.module && copy.problem.isEmpty());
    QCOMPARE(copy.module->name(), QStringLiteral("Copy 1 of al_acq_0002.cfg"));
    QCOMPARE(copy.module->number(), 3);
    QVERIFY(copy.module->isModified());
    QCOMPARE(rig.modules.open(), copy.module);
    QCOMPARE(rig.editor.calls.last(), QStringLiteral("saveFile %1 1").arg(rig.modules.staging().root()));

    // A copy whose name the module lists could not read back is not made.
    copy.module->setName(QString(zelk::kMaxModuleNameBytes, QLatin1Char('c')));
    rig.document.setModuleCaption(QStringLiteral("Test module"));
    const InputDocument::Made none = rig.document.copyOpen();
    QVERIFY(!none.module);
    QVERIFY(none.problem.startsWith(QStringLiteral("No copy was made. ")));
    QCOMPARE(rig.boxes, QStringList{"Test module: " + none.problem});
    QCOMPARE(rig.modules.open(), copy.module);
}

// Leaving a system empties the list and the editor and keeps the process
// changes not applied yet for its proc_def.cfg; entering it again gives
// them back to the editor.
void TestInputDocument::aSystemLeftKeepsItsProcessChanges()
{
    Rig rig;
    rig.document.list().add(rig.module);
    rig.editor.processChanges = true;
    rig.document.leaveSystem();
    QCOMPARE(rig.editor.steps, (QStringList{"clear", "level 0", "heading <h1>Module</h1>", "clear", "level 0",
                                            "take", "forget"}));
    QCOMPARE(rig.document.list().rowCount(), 0);
    QVERIFY(rig.modules.records().isEmpty() && !rig.modules.open());
    QVERIFY(rig.transfers.system().isEmpty());

    rig.editor.steps.clear();
    QVERIFY(!rig.document.processesChanged());
    // North's inputs folder was loaded: read again, not checked out.
    QVERIFY(!rig.document.enterSystem(QStringLiteral("North")));
    QCOMPARE(rig.editor.steps, (QStringList{"restore", "loadProcesses " + rig.root.filePath(kProc)}));
    QVERIFY(rig.document.processesChanged());
    // Kept once: not given back twice.
    QVERIFY(!rig.document.takeKeptProcessChanges(kProc));
}

// Delete lets the open module go at once (its file waits for Apply); a
// module that may not go stays.
void TestInputDocument::aDeletedModuleLeavesTheListAndTheEditor()
{
    Rig rig;
    rig.document.openModule(kModule);
    rig.document.list().add(rig.module);
    // Its folder not locked: it stays.
    QCOMPARE(rig.document.deleteAndCloseOpen(), InputDocument::Deleted::No);
    QCOMPARE(rig.modules.open(), rig.module);
    rig.play({"lock 0 " + kInputs});
    rig.editor.steps.clear();
    QCOMPARE(rig.document.deleteAndCloseOpen(), InputDocument::Deleted::Listed);
    QVERIFY(!rig.modules.open());
    QCOMPARE(rig.document.list().rowCount(), 0);
    QVERIFY(rig.modules.records().isEmpty());
    QVERIFY(rig.modules.staging().isDeleted(kModule));
    QVERIFY(rig.session.isDirty());
    QCOMPARE(rig.editor.steps.mid(rig.editor.steps.size() - 3),
             (QStringList{"clear", "level 0", "heading <h1>Module</h1>"}));
}

// row: the row's path ("open", "other", "none"); text typed; renamed, the
// box's text and whether renaming starts again; the open module's name
// after it and whether the page went dirty.
void TestInputDocument::renamesTypedIntoARow_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("unread");
    QTest::addColumn<bool>("renamed");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<bool>("again");
    QTest::addColumn<QString>("name");

    QTest::newRow("a new name") << "open" << "Porch" << false << true << "" << false << "Porch";
    QTest::newRow("a row without a path is the open module's") << "none" << "Porch" << false << true << ""
                                                               << false << "Porch";
    QTest::newRow("another row keeps its name") << "other" << "Porch" << false << false << "" << false << "M";
    QTest::newRow("the same name") << "open" << "M" << false << false << "" << false << "M";
    QTest::newRow("nothing typed") << "open" << "" << false << false << "" << false << "M";
    QTest::newRow("another module's name") << "open" << "Yard" << false << false
                                           << "New name clashes with another module." << true << "M";
    QTest::newRow("not an item name") << "open" << "Hall [2]" << false << false << "New name is not valid.\n"
                                      << true << "M";
    QTest::newRow("a module that could not be read")
        << "open" << "Porch" << true << false << "The module file could not be read: the module is not renamed."
        << false << "M";
}

void TestInputDocument::renamesTypedIntoARow()
{
    QFETCH(QString, row);
    QFETCH(QString, text);
    QFETCH(bool, unread);
    QFETCH(bool, renamed);
    QFETCH(QString, problem);
    QFETCH(bool, again);
    QFETCH(QString, name);

    Rig rig;
    rig.document.openModule(kModule);
    auto *yard = new cAcqFile(kInputs + "/al_acq_0002.cfg", QStringLiteral("Yard"), 2, rig.modules.owner(), false);
    rig.document.list().add(rig.module);
    rig.document.list().add(yard);
    if (unread)
        rig.editor.unreadable = rig.document.modulePath(kModule);
    const QString path = row == "open" ? kModule : row == "other" ? yard->fileName() : QString();
    const InputDocument::Renamed r = rig.document.renameOpen(path, text);
    QCOMPARE(r.renamed, renamed);
    QCOMPARE(r.problem.left(problem.size()), problem);
    QCOMPARE(r.problem.isEmpty(), problem.isEmpty());
    QCOMPARE(r.again, again);
    QCOMPARE(rig.module->name(), name);
    QCOMPARE(yard->name(), QStringLiteral("Yard"));
    QCOMPARE(rig.module->isModified(), renamed);
    QCOMPARE(rig.session.isDirty(), renamed);
    QCOMPARE(rig.document.list().index(0).data().toString(), name);
}

// before: the page's system ("North", "" for none); chosen: the system
// chosen; unsaved: the open module is edited and its folder not locked (its
// edits cannot be saved).
void TestInputDocument::choosingASystem_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<int>("entered");
    QTest::addColumn<bool>("left");
    QTest::addColumn<QString>("system");

    using E = InputDocument::Entered;
    QTest::newRow("the same system again") << "North" << false << int(E::ReadAgain) << false << "North";
    QTest::newRow("the same system, unsaved edits") << "North" << true << int(E::ReadAgain) << false << "North";
    QTest::newRow("another system") << "South" << false << int(E::CheckedOut) << true << "South";
    QTest::newRow("another system, unsaved edits: stays") << "South" << true << int(E::Stayed) << false
                                                         << "North";
    QTest::newRow("no system") << "" << false << int(E::None) << true << "";
}

void TestInputDocument::choosingASystem()
{
    QFETCH(QString, chosen);
    QFETCH(bool, unsaved);
    QFETCH(int, entered);
    QFETCH(bool, left);
    QFETCH(QString, system);

    Rig rig;
    QCOMPARE(rig.transfers.system(), QStringLiteral("North"));
    rig.document.list().add(rig.module);
    if (unsaved) {
        rig.session.markDirty();
        rig.editor.changed = true;
    }
    const InputDocument::Chosen c = rig.document.chooseSystem(chosen);
    QCOMPARE(int(c.entered), entered);
    QCOMPARE(c.left, left);
    QCOMPARE(rig.transfers.system(), system);
    // A system left takes its modules with it.
    QCOMPARE(rig.document.list().rowCount(), left ? 0 : 1);
    QCOMPARE(rig.modules.open() != nullptr, !left);
}

// The open module's file changed on disk: read again into the editor
// unless it holds edits of it.
void TestInputDocument::aRescanReadsTheOpenModuleAgainWhileUnedited_data()
{
    QTest::addColumn<bool>("edited");
    QTest::newRow("unedited: read again") << false;
    QTest::newRow("edited: kept") << true;
}

void TestInputDocument::aRescanReadsTheOpenModuleAgainWhileUnedited()
{
    QFETCH(bool, edited);
    Rig rig;
    rig.document.list().add(rig.module);
    rig.editor.changed = edited;
    QFile f(rig.root.filePath(kModule));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[System]\nModule=Acquisition\nName=Changed\nConfigTool=Alarms/Test\n");
    QVERIFY(f.flush());   // before the time is set: the close would stamp it
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    f.close();
    const InputDocument::Rescanned scan = rig.document.rescan();
    QVERIFY(scan.openReread);
    QVERIFY(!scan.openDisowned);
    QCOMPARE(scan.openReloaded, !edited);
    QCOMPARE(rig.editor.steps.contains("load " + rig.root.filePath(kModule)), !edited);
    QCOMPARE(rig.document.list().index(0).data().toString(), QStringLiteral("Changed"));
}

// A row of the list selected: the module open already stays (Same);
// another is opened, an unlisted one opens none; the open module edited
// and not writable stays open (Stayed).
void TestInputDocument::selectingARow_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("open");

    const QString unlisted = kInputs + QStringLiteral("/al_acq_0009.cfg");
    QTest::newRow("the open module's row") << kModule << false << int(InputDocument::Selected::Same) << "M";
    QTest::newRow("an unlisted row opens none") << unlisted << false << int(InputDocument::Selected::Opened)
                                                << "";
    QTest::newRow("edits that cannot be saved stay open")
        << unlisted << true << int(InputDocument::Selected::Stayed) << "M";
}

void TestInputDocument::selectingARow()
{
    QFETCH(QString, path);
    QFETCH(bool, edited);
    QFETCH(int, selected);
    QFETCH(QString, open);

    Rig rig;
    if (edited) {
        rig.session.markDirty();
        rig.editor.changed = true;
    }
    QCOMPARE(int(rig.document.select(path, path == kModule ? QStringLiteral("M") : QStringLiteral("N"))),
             selected);
    QCOMPARE(rig.modules.open() ? rig.modules.open()->name() : QString(), open);
}

// The editor's changes while it reads a module (from the start until a
// module was opened) do not make the page dirty; afterwards they do.
void TestInputDocument::editsMarkThePageDirtyOnceAModuleIsRead()
{
    Rig rig;
    rig.document.editorChanged();
    QVERIFY(!rig.session.isDirty());
    QVERIFY(rig.document.openModule(kModule));
    rig.document.editorChanged();
    QVERIFY(rig.session.isDirty());
}

// After documents arrived the open module is shown again once: later while
// a modal window is open or no module was read yet; not for a file that
// could not be read, nor after a module was opened since (it was read with
// them). Ops: "unopened" (no module read yet), "unread", "arrive", "modal"
// (the first try under a modal window), "opened after".
void TestInputDocument::arrivedDocumentsShowTheOpenModuleAgain_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QStringList>("tries");

    const QStringList none{"Nothing", "Nothing", "Nothing"};
    QTest::newRow("nothing arrived") << "" << none;
    QTest::newRow("arrived: shown again once") << "arrive" << QStringList{"Reopened", "Nothing", "Nothing"};
    QTest::newRow("under a modal window: later") << "arrive modal"
                                                 << QStringList{"Later", "Reopened", "Nothing"};
    QTest::newRow("no module read yet: later") << "unopened arrive" << QStringList{"Later", "Later", "Later"};
    QTest::newRow("an unread file is not") << "unread arrive" << none;
    QTest::newRow("a module opened since") << "arrive opened after" << none;
}

void TestInputDocument::arrivedDocumentsShowTheOpenModuleAgain()
{
    QFETCH(QString, op);
    QFETCH(QStringList, tries);

    Rig rig;
    if (!op.contains("unopened"))
        QVERIFY(rig.document.openModule(kModule));
    if (op.contains("unread"))
        rig.editor.unreadable = rig.document.modulePath(kModule);
    if (op.contains("arrive"))
        rig.document.documentArrived();
    if (op.contains("opened after"))
        QVERIFY(rig.document.openModule(kModule));
    QStringList got;
    for (bool modal : {op.contains("modal"), false, false}) {
        switch (rig.document.showWithDocuments(modal)) {
        case InputDocument::Reshown::Nothing: got << "Nothing"; break;
        case InputDocument::Reshown::Later: got << "Later"; break;
        case InputDocument::Reshown::Reopened: got << "Reopened"; break;
        }
    }
    QCOMPARE(got, tries);
}

// The inputs folder is made in the working copy when it arrived without
// one; a file in its way is told in a box.
void TestInputDocument::anInputsFolderThatCannotBeMadeIsTold()
{
    Rig rig;
    const QString west = QStringLiteral("config/alarms/West/inputs");
    QVERIFY(rig.document.makeInputsFolder(west));
    QVERIFY(QFileInfo(rig.root.filePath(west)).isDir());
    QVERIFY(rig.boxes.isEmpty());

    rig.put(QStringLiteral("config/alarms/East"), "not a folder");
    QVERIFY(!rig.document.makeInputsFolder(QStringLiteral("config/alarms/East/inputs")));
    QCOMPARE(rig.boxes.size(), 1);
    QVERIFY(rig.boxes.first().startsWith(QStringLiteral("Alarms/ZELK Acquisition: Could not Create directory\n")));
}

QTEST_GUILESS_MAIN(TestInputDocument)
#include "tst_inputdocument.moc"
