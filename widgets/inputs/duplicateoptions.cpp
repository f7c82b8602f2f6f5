/*
 * Builds the duplicate-options dialog with every widget at a fixed place; the count row exists
 * only for CountRow::With, and its absence moves the buttons up and shortens the form. The
 * constructor makes all widgets before it calls languageChange(), which writes their texts and
 * then shrinks any label font the text would overflow. copiesWanted() answers 1 when the count
 * spin box was never made.
 */
#include "duplicateoptions.h"

#include "widgets/formparts.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace zelk {

using formparts::make;

namespace {

// A label at a fixed place shows its whole text: when the font of the
// system would not fit, the label's font is made smaller (down to 6 points).
void fitText(QLabel *label)
{
    // Starting from the parent's font means each languageChange() run measures from the full size,
    // not from a label font an earlier run already shrank; without a parent the label's own font
    // is the start.
    QFont font = label->parentWidget() ? label->parentWidget()->font() : label->font();
    qreal points = font.pointSizeF();
    // Steps down half a point while the text is wider than the label less a 2-pixel margin,
    // stopping at 6 points even if it still does not fit: a 9-point text that first fits at 7.5
    // points takes three steps.
    while (points > 6 && QFontMetrics(font).horizontalAdvance(label->text()) > label->width() - 2) {
        points -= 0.5;
        font.setPointSizeF(points);
    }
    label->setFont(font);
}

} // namespace

DuplicateOptionsForm::DuplicateOptionsForm(CountRow countRow, QWidget *parent, const char *name,
                                           Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    // Always modal, whatever the caller asks: the editor reads the values
    // right after the run.
    setObjectName(QLatin1String(name ? name : "duplicateBase"));
    setModal(true);
    setSizeGripEnabled(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    const bool withCount = countRow == CountRow::With;

    // Fixed places, no layout.
    textLabel1 = make<QLabel>(this, "textLabel1");
    // With the count row this label is 3 pixels narrower.
    textLabel1->setGeometry(10, 20, withCount ? 127 : 130, 21);
    textLabel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    sbOffset = make<QSpinBox>(this, "sbOffset");
    sbOffset->setGeometry(150, 20, 100, 21);
    // The offset is limited to 0..4095 and starts at 0.
    sbOffset->setRange(0, 4095);
    sbOffset->setValue(0);

    txtInstance = make<QLabel>(this, "txtInstance");
    txtInstance->setGeometry(30, 50, 110, 21);
    txtInstance->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtInstance->setEnabled(false);

    cbInstance = make<QComboBox>(this, "cbInstance");
    cbInstance->setGeometry(150, 50, 241, 20);
    cbInstance->setEditable(false);
    // The instance choice stays disabled until the caller fills and enables it.
    cbInstance->setEnabled(false);

    if (withCount) {
        textLabel1_2 = make<QLabel>(this, "textLabel1_2");
        textLabel1_2->setGeometry(10, 80, 154, 20);

        m_qSpinNumberOfDuplications = make<QSpinBox>(this, "m_qSpinNumberOfDuplications");
        m_qSpinNumberOfDuplications->setGeometry(170, 80, 55, 20);
        // The count runs from 0 to 99 and starts at 1, so 0 can be chosen.
        m_qSpinNumberOfDuplications->setRange(0, 99);
        m_qSpinNumberOfDuplications->setValue(1);
    }

    formparts::makeOkCancel(this, buttonOk, buttonCancel);
    // With the count row (80..100) the buttons start at 111; without it they start at 81, under
    // the instance row (50..70).
    const int buttonsTop = withCount ? 111 : 81;
    buttonOk->setGeometry(221, buttonsTop, 82, 26);
    buttonCancel->setGeometry(309, buttonsTop, 82, 26);
    for (QPushButton *button : {buttonOk, buttonCancel}) {
        button->setFixedSize(82, 26);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    languageChange();
    // 406 pixels wide and 149 or 128 high, grown only where the minimum size hint is larger.
    resize(QSize(406, withCount ? 149 : 128).expandedTo(minimumSizeHint()));
}

DuplicateOptionsForm::~DuplicateOptionsForm() = default;

int DuplicateOptionsForm::copiesWanted() const
{
    // The count spin box is null for CountRow::Without, so the answer is then 1.
    return m_qSpinNumberOfDuplications ? m_qSpinNumberOfDuplications->value() : 1;
}

void DuplicateOptionsForm::languageChange()
{
    setWindowTitle(tr("Duplicate Options"));
    textLabel1->setText(tr("Enter slot offset if required:"));
    txtInstance->setText(tr("or select an instance:"));
    if (textLabel1_2)
        textLabel1_2->setText(tr("Number of duplications required:"));
    buttonOk->setText(tr("&OK"));
    buttonOk->setShortcut(QKeySequence(tr("Alt+O")));
    buttonCancel->setText(tr("&Cancel"));
    buttonCancel->setShortcut(QKeySequence(tr("Alt+C")));
    // textLabel1_2 is null without the count row; each label is fitted after its new text is set,
    // so the new text is what gets measured.
    for (QLabel *label : {textLabel1, txtInstance, textLabel1_2}) {
        if (label)
            fitText(label);
    }
}

} // namespace zelk
