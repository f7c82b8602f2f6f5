/*
 * Makes named copies of the selected processes. TemplateSettings builds each copy's name as a new
 * prefix (first part, then an optional number or letter, then a third part) followed by the source
 * name with the old prefix's length cut off. createTemplateCopies first plans every copy and
 * refuses the whole run, returning -1 and a reason, when a name is invalid or two copies would
 * share a name. Only after that does it replace, copy, re-link and register the copies.
 * template_dialog reads its form into TemplateSettings, shows one example rename as the fields
 * change, and keeps four choices in statics from one opening to the next.
 */
#include "template_dialog.h"
#include "logicbench/logging.h"

#include "widgets/buttongroupbox.h"
#include "logicbench/editing/listediting.h"
#include "config_alarm_utilities/names.h"
#include "sdk/prompt/prompt.h"
#include "widgets/formparts.h"

#include <QCheckBox>
#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QVBoxLayout>

namespace logicbench {

// ------------------------------------------------------------ the settings

QString TemplateSettings::newPrefix(int i) const
{
    // The copy's prefix is firstPart, then the addition for copy i, then thirdPart. For example,
    // firstPart "P", AddNumber, initialCount 1, pad 3, thirdPart "_" and i 1 give "P" + "002" +
    // "_" = "P002_".
    QString prefix = firstPart;
    switch (second) {
    case AddNumber: {
        const QString number = QString::number(initialCount + i);
        prefix += number.rightJustified(pad, QLatin1Char('0'));
        break;
    }
    case AddLetter: {
        // An empty field starts at "A" (a code of 0 would put control
        // characters into the names).
        const char32_t first = initialChar.isEmpty() ? U'A' : initialChar.toUcs4().value(0, U'A');
        // Letters advance by code point from the first character: "A" with i 2 gives "C".
        const char32_t code = first + char32_t(i);
        prefix += QString::fromUcs4(&code, 1);
        break;
    }
    case NoAddition:
        break;
    }
    return prefix + thirdPart;
}

QString TemplateSettings::copyName(const QString &source, int i) const
{
    // The first oldPrefix.size() characters of the source are cut off without checking what they
    // are. Old prefix "AB", source "AB12" and new prefix "Q" give "Q12".
    return newPrefix(i) + source.mid(oldPrefix.size());
}

int createTemplateCopies(const TemplateSettings &settings, const QStringList &sources,
                         ProcessRegistry &registry, const TemplateSteps &steps, QString *why)
{
    const qsizetype prefixLength = settings.oldPrefix.size();
    // The source names as a set, used to skip copies that would take a source's name and to test
    // relationships when the old prefix is empty.
    const QSet<QString> sourceSet(sources.cbegin(), sources.cend());

    // One entry for each pass i and each source. The whole plan is built before the registry
    // changes, so a refused name leaves the registry untouched.
    struct Planned
    {
        int copy;
        QString source;
        QString name;
        bool skip;
    };
    QList<Planned> plan;
    QHash<QString, QString> made;   // copy name -> the source it comes from
    for (int i = 0; i < settings.copies; ++i) {
        for (const QString &source : sources) {
            // Sources that are not in the registry are passed over without a message.
            if (!registry.contains(source))
                continue;
            Planned p {i, source, settings.copyName(source, i), false};
            const bool exists = isNameTaken(registry, p.name);
            const bool keptOnly = exists && !registry.contains(p.name);
            // A copy is skipped when its name is one of the sources, when the name is taken but
            // the registry does not hold it, or when it exists and replacing is off.
            p.skip = sourceSet.contains(p.name) || keptOnly
                || (exists && !settings.replaceExisting);
            if (!p.skip) {
                QString reason;
                // One invalid name stops the run before any copy is made.
                if (!zelk::isValidItemName(p.name, &reason)) {
                    if (why)
                        *why = QStringLiteral("The copy of %1 would be called \"%2\", which is not "
                                              "a valid process name: %3\nNo copies were made.")
                                   .arg(source, p.name, reason);
                    return -1;
                }
                // Two planned copies with the same name stop the run. For example, 2 copies with
                // NoAddition give the same name to a source's copies 0 and 1.
                const auto other = made.constFind(p.name);
                if (other != made.cend()) {
                    if (why)
                        *why = QStringLiteral("%1 and %2 would both be copied to %3.\nChange the "
                                              "prefix to replace or the new prefix. No copies "
                                              "were made.")
                                   .arg(other.value(), source, p.name);
                    return -1;
                }
                made.insert(p.name, source);
            }
            // Skipped entries stay in the plan, but the second pass ignores them.
            plan << p;
        }
    }

    int count = 0;
    // Second pass: carry out the plan in order, copy by copy.
    for (const Planned &p : std::as_const(plan)) {
        if (p.skip)
            continue;
        const cProcess *source = registry.find(p.source);
        if (!source)
            continue;
        int keptBlock = 0;
        int keptSlot = 0;
        // A replaced process keeps its block and slot. steps.replacing sees it before it is
        // removed from the registry.
        if (cProcess *existing = registry.find(p.name)) {
            keptBlock = existing->block;
            keptSlot = existing->slot;
            if (steps.replacing)
                steps.replacing(existing);
            registry.remove(p.name);
        }
        qCDebug(lcLogicbench).noquote() << "Creating new process - " + p.name;
        auto copy = std::make_unique<cProcess>(p.name);
        copyProcessFields(*source, *copy);
        qCDebug(lcLogicbench).noquote() << source->settings().join(QLatin1Char('\n'));
        // Zero counts as "nothing kept", so the copy keeps the source's slot or block.
        if (keptSlot != 0)
            copy->slot = keptSlot;
        if (keptBlock != 0)
            copy->block = keptBlock;
        // Inputs and the mask that point into the copied family are renamed to this copy's prefix.
        // With old prefix "P1_" and copy prefix "P2_", input "P1_AND" becomes "P2_AND".
        if (settings.maintainRelationships) {
            // A name belongs to the copied family when it begins with the
            // prefix to replace. Every name begins with an empty one (sources
            // that share no prefix): then only the sources' names do, the
            // names the run makes copies of.
            const auto related = [&](const QString &name) {
                return prefixLength > 0 ? name.startsWith(settings.oldPrefix)
                                        : sourceSet.contains(name);
            };
            const QString prefix = settings.newPrefix(p.copy);
            for (QString &input : copy->inputs)
                if (related(input))
                    input = prefix + input.mid(prefixLength);
            if (!copy->mask.isEmpty() && related(copy->mask))
                copy->mask = prefix + copy->mask.mid(prefixLength);
        }
        // Only copies the registry accepts are counted and passed to steps.created. The result can
        // be 0 when every copy was skipped.
        cProcess *entered = registry.add(std::move(copy));
        if (!entered)
            continue;   // cannot happen: the plan checked the name
        ++count;
        if (steps.created)
            steps.created(entered);
    }
    return count;
}

// ---------------------------------------------------------- the form

template_dialogBase::template_dialogBase(QWidget *parent, const char *name, bool modal,
                                         Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("template_dialogBase"));
    setModal(modal);

    using zelk::formparts::named;

    auto *grid = new QGridLayout(this);
    int row = 0;

    checkOverwrite = new QCheckBox(this);
    named(checkOverwrite, "checkOverwrite");
    grid->addWidget(checkOverwrite, row++, 0, 1, 2);
    checkRelation = new QCheckBox(this);
    named(checkRelation, "checkRelation");
    grid->addWidget(checkRelation, row++, 0, 1, 2);

    spinCopies = new QSpinBox(this);
    named(spinCopies, "spinCopies");
    // 0 to 99 copies. With 0 the plan is empty and nothing is made.
    spinCopies->setRange(0, 99);
    spinCopies->setValue(0);
    textLabel1 = new QLabel(this);
    named(textLabel1, "textLabel1");
    grid->addWidget(spinCopies, row, 0);
    grid->addWidget(textLabel1, row++, 1);

    textLabel2 = new QLabel(this);
    named(textLabel2, "textLabel2");
    editOldPrefix = new QLineEdit(this);
    named(editOldPrefix, "editOldPrefix");
    grid->addWidget(textLabel2, row, 0);
    grid->addWidget(editOldPrefix, row++, 1);

    auto *prefixBox = new QGroupBox(this);
    buttonGroup6 = named(prefixBox, "buttonGroup6");
    auto *prefixGrid = new QGridLayout(prefixBox);
    textLabel2_2 = new QLabel(prefixBox);
    named(textLabel2_2, "textLabel2_2");
    editNewPrefix = new QLineEdit(prefixBox);
    named(editNewPrefix, "editNewPrefix");
    prefixGrid->addWidget(textLabel2_2, 0, 0);
    prefixGrid->addWidget(editNewPrefix, 0, 1);

    groupNames = new zelk::ButtonGroupBox(prefixBox, "groupNames");
    auto *namesGrid = new QGridLayout(groupNames);
    radioNo = new QRadioButton(groupNames);
    named(radioNo, "radioNo");
    // "No Addition" is the starting mode, which is why the number and letter fields start disabled
    // below.
    radioNo->setChecked(true);
    radioNum = new QRadioButton(groupNames);
    named(radioNum, "radioNum");
    spinInitialCount = new QSpinBox(groupNames);
    named(spinInitialCount, "spinInitialCount");
    spinInitialCount->setRange(0, 99);
    spinInitialCount->setValue(1);
    labelPad = new QLabel(groupNames);
    named(labelPad, "labelPad");
    spinPad = new QSpinBox(groupNames);
    named(spinPad, "spinPad");
    spinPad->setRange(0, 5);
    spinPad->setValue(0);
    radioLetter = new QRadioButton(groupNames);
    named(radioLetter, "radioLetter");
    editInitialChar = new QLineEdit(groupNames);
    named(editInitialChar, "editInitialChar");
    editInitialChar->setText(QStringLiteral("A"));
    // The letter field takes a single character, the first code of the lettered addition.
    editInitialChar->setMaxLength(1);
    namesGrid->addWidget(radioNo, 0, 0);
    namesGrid->addWidget(radioNum, 1, 0);
    namesGrid->addWidget(spinInitialCount, 1, 1);
    namesGrid->addWidget(labelPad, 1, 2);
    namesGrid->addWidget(spinPad, 1, 3);
    namesGrid->addWidget(radioLetter, 2, 0);
    namesGrid->addWidget(editInitialChar, 2, 1);
    // Inserting the three radios into groupNames makes them exclusive and lets its clicked signal
    // report a mode change.
    groupNames->insert(radioNo);
    groupNames->insert(radioNum);
    groupNames->insert(radioLetter);
    groupNames->setExclusive(true);
    prefixGrid->addWidget(groupNames, 1, 0, 1, 2);

    textLabel2_2_2 = new QLabel(prefixBox);
    named(textLabel2_2_2, "textLabel2_2_2");
    editNewSuffix = new QLineEdit(prefixBox);
    named(editNewSuffix, "editNewSuffix");
    prefixGrid->addWidget(textLabel2_2_2, 2, 0);
    prefixGrid->addWidget(editNewSuffix, 2, 1);
    grid->addWidget(prefixBox, row++, 0, 1, 2);

    // Names from the process file are shown as they are, never as markup.
    m_pqLabelExample = new QLabel(this);
    named(m_pqLabelExample, "m_pqLabelExample");
    m_pqLabelExample->setTextFormat(Qt::PlainText);
    grid->addWidget(m_pqLabelExample, row++, 0, 1, 2);
    m_pqLabelSelectedCount = new QLabel(this);
    named(m_pqLabelSelectedCount, "m_pqLabelSelectedCount");
    m_pqLabelSelectedCount->setTextFormat(Qt::PlainText);
    grid->addWidget(m_pqLabelSelectedCount, row++, 0, 1, 2);

    grid->addLayout(zelk::formparts::okCancelRow(this, buttonOk, buttonCancel), row++, 0, 1, 2);

    // Disabled at first to match radioNo being checked. The toggled connections below keep them in
    // step after that.
    spinInitialCount->setEnabled(false);
    spinPad->setEnabled(false);
    labelPad->setEnabled(false);
    editInitialChar->setEnabled(false);

    languageChange();
    setMinimumSize(QSize(420, 401).expandedTo(minimumSizeHint()));

    connect(radioLetter, &QRadioButton::toggled, editInitialChar, &QWidget::setEnabled);
    connect(radioNum, &QRadioButton::toggled, spinPad, &QWidget::setEnabled);
    connect(radioNum, &QRadioButton::toggled, spinInitialCount, &QWidget::setEnabled);
    connect(radioNum, &QRadioButton::toggled, labelPad, &QWidget::setEnabled);

    // Tab moves through the options and fields, then through the three radios' row, and ends at OK
    // and Cancel.
    setTabOrder(checkOverwrite, checkRelation);
    setTabOrder(checkRelation, spinCopies);
    setTabOrder(spinCopies, editOldPrefix);
    setTabOrder(editOldPrefix, editNewPrefix);
    setTabOrder(editNewPrefix, editNewSuffix);
    setTabOrder(editNewSuffix, radioNo);
    setTabOrder(radioNo, spinInitialCount);
    setTabOrder(spinInitialCount, spinPad);
    setTabOrder(spinPad, editInitialChar);
    setTabOrder(editInitialChar, buttonOk);
    setTabOrder(buttonOk, buttonCancel);
}

template_dialogBase::~template_dialogBase() = default;

void template_dialogBase::languageChange()
{
    setWindowTitle(tr("Create copies using template"));
    checkOverwrite->setText(tr("Replace any existing processes - Input process are never replaced"));
    checkRelation->setText(tr("Maintain Relationships - new input process will need setting"));
    textLabel1->setText(tr("Number of copies"));
    textLabel2->setText(tr("Prefix to replace"));
    static_cast<QGroupBox *>(buttonGroup6)->setTitle(tr("New Prefix"));
    textLabel2_2->setText(tr("First Part"));
    groupNames->setTitle(tr("Second Part"));
    radioNo->setText(tr("No Addition"));
    radioNum->setText(tr("Add number"));
    labelPad->setText(tr("Leading zero pad"));
    radioLetter->setText(tr("Add Letter"));
    textLabel2_2_2->setText(tr("Third Part"));
    m_pqLabelExample->setText(tr("prefix-number-suffix"));
    m_pqLabelSelectedCount->setText(tr("Processes selected"));
    buttonOk->setText(tr("&OK"));
    buttonOk->setShortcut(QKeySequence(tr("Alt+O")));
    buttonCancel->setText(tr("&Cancel"));
    buttonCancel->setShortcut(QKeySequence(tr("Alt+C")));
}

// ---------------------------------------------------------- the dialog

bool template_dialog::sReplaceExisting = true;
// These statics are shared by every template_dialog. The constructor loads them and createCopies
// stores them, so each new dialog opens with the last choices used.
bool template_dialog::sMaintainRelationships = true;
QString template_dialog::sLastNewPrefix;
QString template_dialog::sLastNewSuffix;

template_dialog::template_dialog(const QList<cProcess *> &sources, QWidget *parent)
    : template_dialogBase(parent)
{
    // Each field that affects the name reruns showExample. The last call in this constructor shows
    // the first example once m_example is set.
    connect(spinCopies, &QSpinBox::valueChanged, this, &template_dialog::numCopies);
    connect(editOldPrefix, &QLineEdit::textChanged, this, &template_dialog::oldPrefixChanged);
    connect(editNewPrefix, &QLineEdit::textChanged, this, &template_dialog::showExample);
    connect(editNewSuffix, &QLineEdit::textChanged, this, &template_dialog::showExample);
    connect(editInitialChar, &QLineEdit::textChanged, this, &template_dialog::showExample);
    connect(spinInitialCount, &QSpinBox::valueChanged, this, &template_dialog::showExample);
    connect(spinPad, &QSpinBox::valueChanged, this, &template_dialog::showExample);
    connect(groupNames, &zelk::ButtonGroupBox::clicked, this, &template_dialog::showExample);

    checkOverwrite->setChecked(sReplaceExisting);
    checkRelation->setChecked(sMaintainRelationships);
    editNewPrefix->setText(sLastNewPrefix);
    editNewSuffix->setText(sLastNewSuffix);

    // The count covers every entry in sources, null ones included, while the names below skip
    // nulls.
    m_pqLabelSelectedCount->setText(QStringLiteral("%1 processes selected.").arg(sources.size()));
    QStringList names;
    for (const cProcess *p : sources)
        if (p)
            names << p->name();
    m_hasExample = !names.isEmpty();
    m_example = names.value(0);

    // The shared prefix of the names becomes the prefix to replace. When there is none, the field
    // is disabled, so every copy keeps the whole source name after its new prefix.
    const QString prefix = commonPrefix(names);
    editOldPrefix->setText(prefix);
    editOldPrefix->setEnabled(!prefix.isEmpty());
    showExample();
}

TemplateSettings template_dialog::settings() const
{
    TemplateSettings s;
    s.replaceExisting = checkOverwrite->isChecked();
    s.maintainRelationships = checkRelation->isChecked();
    s.copies = spinCopies->value();
    s.oldPrefix = editOldPrefix->text();
    s.firstPart = editNewPrefix->text();
    if (radioNum->isChecked())
        s.second = TemplateSettings::AddNumber;
    else if (radioLetter->isChecked())
        s.second = TemplateSettings::AddLetter;
    else
        s.second = TemplateSettings::NoAddition;
    s.initialCount = spinInitialCount->value();
    s.pad = spinPad->value();
    s.initialChar = editInitialChar->text();
    s.thirdPart = editNewSuffix->text();
    return s;
}

QString template_dialog::newPrefix(int i) const
{
    return settings().newPrefix(i);
}

void template_dialog::oldPrefixChanged(const QString &)
{
    showExample();
}

void template_dialog::numCopies(int n)
{
    // Zero or one copy may use no addition. From two copies on, "No Addition" would give the
    // copies of a source the same name, which createTemplateCopies refuses, so numbering is
    // forced.
    if (n < 2) {
        radioNo->setEnabled(true);
    } else {
        radioNo->setEnabled(false);
        if (radioNo->isChecked())
            radioNum->setChecked(true);
    }
    showExample();
}

void template_dialog::showExample()
{
    // With no named source there is nothing to show, and the label keeps its fixed text.
    if (!m_hasExample)
        return;
    const TemplateSettings s = settings();
    // The example is the first source's name as copy 0 would get it.
    m_pqLabelExample->setText(
        QStringLiteral("'%1' will become '%2'").arg(m_example, s.copyName(m_example, 0)));
}

int template_dialog::createCopies(const QStringList &sources, ProcessRegistry &registry,
                                  const TemplateSteps &steps)
{
    // The choices are stored before the run, so they are kept even when the run is refused.
    sReplaceExisting = checkOverwrite->isChecked();
    sMaintainRelationships = checkRelation->isChecked();
    sLastNewPrefix = editNewPrefix->text();
    sLastNewSuffix = editNewSuffix->text();
    QString why;
    const int made = createTemplateCopies(settings(), sources, registry, steps, &why);
    // On a refusal the reason is shown as a warning, and -1 is still returned to the caller.
    if (made < 0)
        zelk::prompt::warning(parentWidget(), windowTitle(), why);
    return made;
}

} // namespace logicbench
