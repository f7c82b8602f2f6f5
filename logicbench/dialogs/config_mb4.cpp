/*
 * Builds a modal box of an icon, a plain-text message and a row of buttons that a QButtonGroup
 * numbers 0 to count−1, and keeps the answer as one of those indexes. The constructor presets the
 * answer to the last index. A click, Escape (reject) and closing the window each end the dialog
 * through done with the current answer. exec does not call QDialog::exec: it passes the parent,
 * title, text and button texts to zelk::prompt::choice and turns any answer outside the buttons
 * into the last index.
 */
#include "config_mb4.h"

#include "sdk/prompt/prompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace logicbench {

// A negative count is clamped to zero, so no buttons are made and the preset answer becomes -1.
config_mb4::config_mb4(int buttons, QWidget *parent, const char *name)
    : QDialog(parent)
    , m_count(qMax(buttons, 0))
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(true);

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(20, 20, 20, 20);
    box->setSpacing(20);
    auto *row = new QHBoxLayout;
    row->setSpacing(20);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("iconLabel"));
    m_message = new QLabel(QStringLiteral("Set text in the code"), this);
    m_message->setObjectName(QStringLiteral("messageLabel"));
    m_message->setTextFormat(Qt::PlainText);
    row->addWidget(m_icon);
    row->addWidget(m_message, 1);
    box->addLayout(row);

    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("buttonGroup"));
    frame->setFlat(true);
    frame->setStyleSheet(QStringLiteral("QGroupBox { border: none; }"));
    auto *buttonRow = new QHBoxLayout(frame);
    buttonRow->setContentsMargins(10, 10, 10, 10);
    buttonRow->setSpacing(6);
    buttonRow->setAlignment(Qt::AlignTop);
    m_group = new QButtonGroup(this);
    static const char *const four[] = { "&Yes", "Yes to &All", "&No", "&Cancel" };
    for (int i = 0; i < m_count; ++i) {
        // The four fixed labels are used only when there are exactly four buttons, so four[i]
        // stays within its four entries; any other count gets "Button 1", "Button 2" and so on.
        const QString label = m_count == 4 ? QString::fromLatin1(four[i])
                                           : QStringLiteral("Button %1").arg(i + 1);
        auto *button = new QPushButton(label, frame);
        // With autoDefault off, focus does not make a button the dialog's default, so Enter does
        // not pick an answer by itself.
        button->setAutoDefault(false);
        // The id is the button's index, and idClicked passes it on to buttonClicked as the answer.
        m_group->addButton(button, i);
        buttonRow->addWidget(button);
    }
    box->addWidget(frame);
    if (m_count == 4)
        m_message->setText(QStringLiteral("Do you want to save the file"));

    connect(m_group, &QButtonGroup::idClicked, this, &config_mb4::buttonClicked);
    setIcon(1);
    // Preset to the last index, so reject and closing give that answer unless a button was clicked
    // first.
    m_result = m_count - 1;
}

config_mb4::~config_mb4() = default;

void config_mb4::setText(const QString &message)
{
    m_message->setText(message);
}

QString config_mb4::text() const
{
    return m_message->text();
}

void config_mb4::setIcon(int kind)
{
    QStyle::StandardPixmap which;
    switch (kind) {
    case 1: which = QStyle::SP_MessageBoxInformation; break;
    case 2: which = QStyle::SP_MessageBoxWarning; break;
    case 3: which = QStyle::SP_MessageBoxCritical; break;
    default:
        m_icon->setPixmap(QPixmap());
        m_icon->resize(0, 0);
        return;
    }
    const int extent = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    const QPixmap pixmap = style()->standardIcon(which, nullptr, this).pixmap(extent, extent);
    m_icon->setPixmap(pixmap);
    m_icon->resize(pixmap.size());
}

QStringList config_mb4::buttonTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_count; ++i)
        texts << m_group->button(i)->text();
    return texts;
}

int config_mb4::exec()
{
    m_result = m_count - 1;
    const int index = zelk::prompt::choice(parentWidget(), windowTitle(), text(), buttonTexts(),
                                           0, m_count - 1);
    // An answer that names no button (a broken or scripted handler) counts
    // as closing the box.
    m_result = index >= 0 && index < m_count ? index : m_count - 1;
    // setResult keeps QDialog::result() equal to the returned index.
    setResult(m_result);
    return m_result;
}

void config_mb4::buttonClicked(int index)
{
    m_result = index;
    done(index);
}

void config_mb4::reject()
{
    done(m_result);
}

void config_mb4::closeEvent(QCloseEvent *event)
{
    event->accept();
    // The close is accepted and the dialog ends with the answer so far, which is the last index
    // unless a button set it.
    done(m_result);
}

} // namespace logicbench
