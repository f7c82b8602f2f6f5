/*
 * Builds the Set Selected Processes dialog and reads it back as one BulkSettings value. It has a
 * grid of Device, Group and Level editors and a grid of log-text rows with a text before and after
 * the process name. Each field has a Set box and a Clear box, tied by couple so that ticking Set
 * enables the field's editors and disables its Clear box. startFrom fills the device details from
 * a shown process, and settings() collects every box and text once the dialog is accepted.
 */
#include "setdefaults.h"

#include "widgets/formparts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace logvault {

using namespace zelk::formparts;

namespace {

// A "Set" box drives its editors and, the other way round, its "Clear" box
// (which it never unticks).
void couple(QCheckBox *set, QCheckBox *clear, std::initializer_list<QWidget *> editors)
{
    // Copied because the lambda outlives the initializer_list, whose backing array ends with this
    // call.
    const QList<QWidget *> list(editors);
    for (QWidget *w : list)
        w->setEnabled(false);
    // clear is the context object, so the connection ends if the Clear box is destroyed. A Clear
    // box ticked before Set stays ticked while disabled, and settings() then reports both boxes as
    // ticked.
    QObject::connect(set, &QCheckBox::toggled, clear, [clear, list](bool on) {
        for (QWidget *w : list)
            w->setEnabled(on);
        clear->setEnabled(!on);
    });
}

bool ticked(const QCheckBox *box)
{
    // A partially checked box counts as ticked.
    return box->checkState() != Qt::Unchecked;
}

} // namespace

setDefaultsBase::setDefaultsBase(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    // A null name falls back to "setDefaultsBase".
    startDialog(this, name, "setDefaultsBase", modal, false);
    auto *top = pageLayout<QVBoxLayout>(this, "setDefaultsBaseLayout");
    // With a fixed size constraint, the dialog's size follows the layout's size hint.
    top->setSizeConstraint(QLayout::SetFixedSize);

    deviceGroup = make<QGroupBox>(this, "deviceGroup");
    auto *details = groupLayout<QGridLayout>(deviceGroup, "deviceGroupLayout");
    textLabelDevice = make<QLabel>(deviceGroup, "textLabelDevice");
    textLabelGroup = make<QLabel>(deviceGroup, "textLabelGroup");
    textLabelLevel = make<QLabel>(deviceGroup, "textLabelLevel");
    checkSetDevice = make<QCheckBox>(deviceGroup, "checkSetDevice");
    checkClearDevice = make<QCheckBox>(deviceGroup, "checkClearDevice");
    checkSetGroup = make<QCheckBox>(deviceGroup, "checkSetGroup");
    checkClearGroup = make<QCheckBox>(deviceGroup, "checkClearGroup");
    checkSetLevel = make<QCheckBox>(deviceGroup, "checkSetLevel");
    checkClearLevel = make<QCheckBox>(deviceGroup, "checkClearLevel");
    deviceEdit = make<QLineEdit>(deviceGroup, "deviceEdit");
    groupEdit = make<QLineEdit>(deviceGroup, "groupEdit");
    levelCombo = make<QComboBox>(deviceGroup, "levelCombo");
    // The widgets already exist. Each row goes into grid columns 0 to 3 as label, Set, Clear and
    // editor.
    const struct
    {
        QLabel *label;
        QCheckBox *set, *clear;
        QWidget *editor;
    } detailRows[] = {{textLabelDevice, checkSetDevice, checkClearDevice, deviceEdit},
                      {textLabelGroup, checkSetGroup, checkClearGroup, groupEdit},
                      {textLabelLevel, checkSetLevel, checkClearLevel, levelCombo}};
    int r = 0;
    for (const auto &row : detailRows) {
        details->addWidget(row.label, r, 0);
        details->addWidget(row.set, r, 1);
        details->addWidget(row.clear, r, 2);
        details->addWidget(row.editor, r, 3);
        couple(row.set, row.clear, {row.editor});
        ++r;
    }
    top->addWidget(deviceGroup);

    logTextGroup = make<QGroupBox>(this, "logTextGroup");
    auto *texts = groupLayout<QGridLayout>(logTextGroup, "logTextGroupLayout");
    checkAltId = make<QCheckBox>(logTextGroup, "checkAltId");
    textLabelName = make<QLabel>(logTextGroup, "textLabelName");
    // The alt-id box spans columns 0 to 2 of row 0. The name label sits centred over the before
    // and after editors in columns 3 and 4.
    texts->addWidget(checkAltId, 0, 0, 1, 3);
    texts->addWidget(textLabelName, 0, 3, 1, 2, Qt::AlignHCenter);
    struct TextRow
    {
        // References to the member pointers, so the make() calls below fill the members. The five
        // names follow the same order as the five members.
        QLabel *&label;
        QCheckBox *&set, *&clear;
        QLineEdit *&before, *&after;
        const char *names[5];
    };
    // Six log kinds, listed in Ok, Fail, Ack, Ignore, Unknown, Latched order, which sets their
    // grid rows.
    TextRow textRows[] = {
        {textLabelOk, checkSetOk, checkClearOk, okText2, okText,
         {"textLabelOk", "checkSetOk", "checkClearOk", "okText2", "okText"}},
        {textLabelFail, checkSetFail, checkClearFail, failText2, failText,
         {"textLabelFail", "checkSetFail", "checkClearFail", "failText2", "failText"}},
        {textLabelAck, checkSetAck, checkClearAck, ackText2, ackText,
         {"textLabelAck", "checkSetAck", "checkClearAck", "ackText2", "ackText"}},
        {textLabelIgnore, checkSetIgnore, checkClearIgnore, ignoreText2, ignoreText,
         {"textLabelIgnore", "checkSetIgnore", "checkClearIgnore", "ignoreText2", "ignoreText"}},
        {textLabelUnknown, checkSetUnknown, checkClearUnknown, unknownText2, unknownText,
         {"textLabelUnknown", "checkSetUnknown", "checkClearUnknown", "unknownText2", "unknownText"}},
        {textLabelLatched, checkSetLatch, checkClearLatch, latchedText2, latchedText,
         {"textLabelLatched", "checkSetLatch", "checkClearLatch", "latchedText2", "latchedText"}},
    };
    // Row 0 is taken by the alt-id box, so the log kinds fill rows 1 to 6.
    r = 1;
    for (TextRow &row : textRows) {
        row.label = make<QLabel>(logTextGroup, row.names[0]);
        row.set = make<QCheckBox>(logTextGroup, row.names[1]);
        row.clear = make<QCheckBox>(logTextGroup, row.names[2]);
        row.before = make<QLineEdit>(logTextGroup, row.names[3]);
        row.after = make<QLineEdit>(logTextGroup, row.names[4]);
        texts->addWidget(row.label, r, 0);
        texts->addWidget(row.set, r, 1);
        texts->addWidget(row.clear, r, 2);
        texts->addWidget(row.before, r, 3);
        texts->addWidget(row.after, r, 4);
        couple(row.set, row.clear, {row.before, row.after});
        ++r;
    }
    top->addWidget(logTextGroup);

    addOkCancel(this, top, buttonOk, buttonCancel);

    // The tab order of the form: the three editors, then per log kind its
    // Set and Clear boxes and its text after the name, then the buttons.
    QList<QWidget *> order{deviceEdit, groupEdit, levelCombo};
    // The text before the name is left out of the tab chain.
    for (const TextRow &row : textRows)
        order << row.set << row.clear << row.after;
    order << buttonOk << buttonCancel;
    // Chains each widget to the next, from the first editor through to Cancel.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    languageChange();
    // Starts at 400 by 372 unless the minimum hint is larger.
    resize(QSize(400, 372).expandedTo(minimumSizeHint()));
}

setDefaultsBase::~setDefaultsBase() = default;

void setDefaultsBase::languageChange()
{
    setWindowTitle(tr("Set Selected Processes"));
    deviceGroup->setTitle(tr("Device Details"));
    textLabelDevice->setText(tr("Device"));
    textLabelGroup->setText(tr("Group"));
    textLabelLevel->setText(tr("Level"));
    logTextGroup->setTitle(tr("Text to Log"));
    checkAltId->setText(tr("Use device Alt_Id"));
    textLabelName->setText(tr("... + Process Name + ...."));
    textLabelOk->setText(tr("Ok"));
    textLabelFail->setText(tr("Fail"));
    textLabelAck->setText(tr("Ack"));
    textLabelIgnore->setText(tr("Ignore"));
    textLabelUnknown->setText(tr("Unknown"));
    textLabelLatched->setText(tr("Latched"));
    for (QCheckBox *set : {checkSetDevice, checkSetGroup, checkSetLevel, checkSetOk, checkSetFail, checkSetAck,
                           checkSetIgnore, checkSetUnknown, checkSetLatch})
        set->setText(tr("Set"));
    for (QCheckBox *clear : {checkClearDevice, checkClearGroup, checkClearLevel, checkClearOk, checkClearFail,
                             checkClearAck, checkClearIgnore, checkClearUnknown, checkClearLatch})
        clear->setText(tr("Clear"));
    // Each after-name text gets a default suffix with a leading space. Running languageChange
    // again replaces whatever the user typed there.
    okText->setText(tr(" OK"));
    failText->setText(tr(" fail"));
    ackText->setText(tr(" ack."));
    ignoreText->setText(tr(" ignore"));
    unknownText->setText(tr(" unknown"));
    latchedText->setText(tr(" latched"));
    okCancelTexts(this, buttonOk, buttonCancel);
}

setDefaults::setDefaults(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags)
    : setDefaultsBase(parent, name ? name : "setDefaults", modal, flags)
{
    // The same six items as the template dialog, so the index equals the level.
    levelCombo->addItems({tr("Not set"), tr("1 - Information"), tr("2 - Minor Warning"), tr("3 - Major Warning"),
                          tr("4 - Minor Alarm"), tr("5 - Major Alarm")});
}

setDefaults::~setDefaults() = default;

void setDefaults::startFrom(const cProcess *shown)
{
    // A null process leaves the editors as they are. No Set or Clear box is touched either way.
    if (!shown)
        return;
    deviceEdit->setText(shown->Device);
    groupEdit->setText(shown->UserGroup);
    // A level that isLevel rejects is shown as not set, which is index 0.
    levelCombo->setCurrentIndex(isLevel(shown->Level) ? shown->Level : 0);
}

BulkSettings setDefaults::settings() const
{
    BulkSettings s;
    s.setDevice = ticked(checkSetDevice);
    s.clearDevice = ticked(checkClearDevice);
    s.setGroup = ticked(checkSetGroup);
    s.clearGroup = ticked(checkClearGroup);
    s.setLevel = ticked(checkSetLevel);
    s.clearLevel = ticked(checkClearLevel);
    s.altId = ticked(checkAltId);
    s.device = deviceEdit->text();
    s.group = groupEdit->text();
    // An empty combo gives index -1, which is raised to 0.
    s.level = std::max(0, levelCombo->currentIndex());
    // Each kind is paired with its boxes and editors. The texts are stored by kBulk index, so the
    // order of this list does not matter.
    const struct
    {
        int kind;
        const QCheckBox *set, *clear;
        const QLineEdit *before, *after;
    } rows[] = {{kBulkOk, checkSetOk, checkClearOk, okText2, okText},
                {kBulkFail, checkSetFail, checkClearFail, failText2, failText},
                {kBulkIgnore, checkSetIgnore, checkClearIgnore, ignoreText2, ignoreText},
                {kBulkAck, checkSetAck, checkClearAck, ackText2, ackText},
                {kBulkUnknown, checkSetUnknown, checkClearUnknown, unknownText2, unknownText},
                {kBulkLatched, checkSetLatch, checkClearLatch, latchedText2, latchedText}};
    for (const auto &row : rows)
        s.texts[size_t(row.kind)] = {ticked(row.set), ticked(row.clear), row.before->text(), row.after->text()};
    return s;
}

} // namespace logvault
