/*
 * Builds the process page's actions from two tables of specs. Each process action goes, disabled
 * and with its shortcut when it has one, into both the process menu and the tool bar; each group
 * action goes only into the group menu. makeAction gives every action its texts, icon and object
 * name from a Spec, and the loops add what differs. The menus and the tool bar are created here
 * without a parent and returned with the actions in one ProcessActions value.
 */
#include "processactions.h"

#include "logicbench/constants.h"
#include "platform/glyphbank/glyph_icon.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QPixmap>
#include <QToolBar>

namespace logicbench {

namespace {

// "New &Gate": two boxes joined into one (3 colours).
const char *const gateXpm[] = {
    "16 16 3 1",
    ". c None",
    "# c #000080",
    "o c #FFD700",
    "................",
    ".#####..........",
    ".#ooo#..........",
    ".#ooo#####......",
    ".#####...#......",
    ".........#......",
    ".........######.",
    ".........#....#.",
    ".........#oooo#.",
    ".........#....#.",
    ".........######.",
    ".........#......",
    ".#####...#......",
    ".#ooo#####......",
    ".#ooo#..........",
    ".#####..........",
};

// "&Check Process contributions": a list with a tick (4 colours).
const char *const checkXpm[] = {
    "16 16 4 1",
    ". c None",
    "# c #404040",
    "w c #FFFFFF",
    "g c #008000",
    "................",
    ".##########.....",
    ".#wwwwwwww#.....",
    ".#w##w###w#.....",
    ".#wwwwwwww#.....",
    ".#w###w##w#.....",
    ".#wwwwwwww#...g.",
    ".#w##w###w#..gg.",
    ".#wwwwwwww#.ggg.",
    ".#w###w##wggg...",
    ".#wwwwwwwggg....",
    ".#w##w###gg.....",
    ".#wwwwwwww#.....",
    ".##########.....",
    "................",
    "................",
};

// One row of an action table; every string in it is read as Latin-1.
struct Spec
{
    // Shown in menus; an ampersand marks the mnemonic letter.
    const char *menuText;
    // Used for both the icon text and the tool tip.
    const char *text;
    QIcon icon;
    // An empty sequence means the action gets no shortcut at all.
    QKeySequence key;
    const char *objectName;
};

// Creates the action as a child of owner, so owner deletes it; the spec's key is not applied here
// and is left to the caller.
QAction *makeAction(QObject *owner, const Spec &s)
{
    auto *action = new QAction(s.icon, QString::fromLatin1(s.menuText), owner);
    action->setIconText(QString::fromLatin1(s.text));
    action->setToolTip(QString::fromLatin1(s.text));
    action->setObjectName(QString::fromLatin1(s.objectName));
    return action;
}

} // namespace

ProcessActions makeProcessActions(QObject *owner, const QString &pageName)
{
    ProcessActions made;
    auto *processMenu = made.processMenu = new QMenu;
    processMenu->setObjectName(QStringLiteral("&Process"));
    auto *groupMenu = made.groupMenu = new QMenu;
    groupMenu->setObjectName(QStringLiteral("&Groups"));
    auto *toolBar = made.toolBar = new QToolBar;
    // The page name prefixes the tool bar's object name, so pages with different names give their
    // tool bars different names.
    toolBar->setObjectName(pageName + docks::kToolBar);
    // The position of each spec is its index in made.process, so inserting or reordering an entry
    // moves the index of every later action.
    const Spec specs[kProcessActionCount] = {
        { "&New Process", "New Process", zelk::glyphIcon("filenew"), QKeySequence(Qt::CTRL | Qt::Key_N), "new" },
        { "&Duplicate Process", "Duplicate Process", zelk::glyphIcon("duplicate"),
          QKeySequence(Qt::CTRL | Qt::Key_D), "duplicate" },
        { "Copy Process Using &Template", "Copy Process Using Template", zelk::glyphIcon("duplicate"),
          QKeySequence(Qt::CTRL | Qt::Key_T), "template" },
        { "Delete Process", "Delete Process", zelk::glyphIcon("filedelete"), QKeySequence(Qt::Key_Delete),
          "delete" },
        { "Rename Process", "Rename Process", zelk::glyphIcon("filenew"), QKeySequence(Qt::CTRL | Qt::Key_R),
          "rename" },
        { "Set Group", "Set Group", zelk::glyphIcon("filenew"), QKeySequence(), "set Group" },
        { "Clear Mask", "Clear mask", zelk::glyphIcon("filenew"), QKeySequence(), "Clear Mask" },
        { "Set Mask", "Set mask", zelk::glyphIcon("filenew"), QKeySequence(), "set Mask" },
        { "&Latch / Ack", "Latch / Ack", zelk::glyphIcon("filenew"), QKeySequence(Qt::CTRL | Qt::Key_L),
          "Latch / Ack" },
        { "New &Gate (logic process) from selected processes",
          "New logic process from selected processes", QIcon(QPixmap(gateXpm)),
          QKeySequence(Qt::CTRL | Qt::Key_G), "newGate" },
        { "&Check Process contributions", "Check Process contributions", QIcon(QPixmap(checkXpm)),
          QKeySequence(), "checkProcessContributors" },
    };
    // Every process action is plain, not checkable, and starts disabled. The same QAction sits in
    // both the menu and the tool bar, so enabling it once changes both.
    for (int i = 0; i < kProcessActionCount; ++i) {
        QAction *action = makeAction(owner, specs[i]);
        action->setCheckable(false);
        if (!specs[i].key.isEmpty())
            action->setShortcut(specs[i].key);
        action->setEnabled(false);
        processMenu->addAction(action);
        toolBar->addAction(action);
        made.process[std::size_t(i)] = action;
    }

    // The group actions have no icon and no shortcut, keep QAction's default enabled state, and
    // appear only in the group menu, never on the tool bar.
    const Spec groups[3] = {
        { "&New Group", "New Group", QIcon(), QKeySequence(), "newGroup" },
        { "&Rename Group", "Rename Group", QIcon(), QKeySequence(), "renameGroup" },
        { "&Delete Group", "Delete Group", QIcon(), QKeySequence(), "deleteGroup" },
    };
    for (int i = 0; i < 3; ++i) {
        made.groups[std::size_t(i)] = makeAction(owner, groups[i]);
        groupMenu->addAction(made.groups[std::size_t(i)]);
    }
    return made;
}

} // namespace logicbench
