/*
 * Implements the alarm system selector: a label showing the current system and a button that opens
 * a chooser prompt. setSystemNames turns a directory listing into the offered systems,
 * selectSystem lets the user pick one of them and emits sysChanged, and setSystem sets the value
 * without a signal or a label change. The current system is one static string shared by every
 * selector, with three states: null when never set, empty when cleared, or a name. Only the
 * constructor, getSystemName, setSystemNames and selectSystem refresh the label.
 */
#include "sitepick.h"
#include "logging.h"

#include "config_alarm_utilities/names.h"
#include "sdk/prompt/prompt.h"
#include "sys_selectbase.h"

#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using sitepick::sys_selectBase;

// Null while the library is loaded and nothing set it.
QString CSitepick::sCurrentSystem;

namespace {

// The empty system, kept apart from the null one (no system ever set).
QString emptySystem()
{
    return QStringLiteral("");
}

QString labelText(const QString &system)
{
    // Null and empty both show the prompt heading. Names are HTML-escaped because the label
    // renders rich text, so "<b>" appears as typed.
    if (system.isEmpty())
        return QStringLiteral("<h2>select a system</h2>");
    return QStringLiteral("<h2>") + system.toHtmlEscaped() + QStringLiteral("</h2>");
}

} // namespace

CSitepick::CSitepick(QWidget *parent, const char *name)
    : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    form = new sys_selectBase(this);
    layout->addWidget(form);
    // A selector built after another one set the system shows that system at once.
    showSystem(sCurrentSystem);
    connect(form->buttonChange, &QPushButton::released, this, &CSitepick::selectSystem);
}

CSitepick::~CSitepick() = default;

void CSitepick::showSystem(const QString &system)
{
    form->labelSystem->setText(labelText(system));
}

QString CSitepick::getSystemName()
{
    showSystem(sCurrentSystem);
    return sCurrentSystem;
}

void CSitepick::setSystem(const QString &name)
{
    // A null name restores the never-set state; an empty but non-null name becomes the empty
    // system.
    if (name.isNull())
        sCurrentSystem = QString();
    else
        sCurrentSystem = name.isEmpty() ? emptySystem() : name;
}

bool CSitepick::setSystemNames(const QString &xml)
{
    // The old list is dropped even when the XML fails to parse, so a bad listing leaves no systems
    // at all.
    systems.clear();
    QDomDocument doc;
    QString error;
    int line = 0;
    int column = 0;
    if (doc.setContent(xml, &error, &line, &column)) {
        const QDomElement root = doc.documentElement();
        for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            // Only direct children of the root are read, whatever their tag. An empty date
            // attribute counts as undated.
            if (!e.attribute(QStringLiteral("date")).isEmpty())
                continue;   // files carry a date, system folders do not
            const QString name = e.attribute(QStringLiteral("name"));
            if (zelk::isValidSystemName(name))
                systems.append(name);
        }
    } else {
        qCWarning(sitepick::lcSitepick, "CSitepick::setSystemNames - the listing does not parse (%d:%d): %s", line,
                 column, qPrintable(error));
    }
    // Sorting uses QString's UTF-16 order, e.g. "10" < "9" < "Zeta" < "_x" < "alpha". Duplicates
    // end up adjacent, so unique removes them.
    std::sort(systems.begin(), systems.end());
    systems.erase(std::unique(systems.begin(), systems.end()), systems.end());

    // While no system was ever set, nothing is compared or emitted.
    if (sCurrentSystem.isNull())
        return true;
    if (systems.contains(sCurrentSystem)) {
        showSystem(sCurrentSystem);
    } else {
        // The listing tests expect empty names to be left out, so an empty current system lands
        // here again and emits sysChanged("") on every later listing.
        showSystem(QString());
        sCurrentSystem = emptySystem();
        emit sysChanged(sCurrentSystem);
    }
    return true;
}

void CSitepick::selectSystem()
{
    QStringList choices = systems;
    int current = choices.indexOf(sCurrentSystem);
    // When the current system is empty or not listed, an empty entry is put first and preselected;
    // otherwise the current system's own index is preselected.
    if (sCurrentSystem.isEmpty() || current < 0) {
        choices.prepend(emptySystem());
        current = 0;
    }
    bool ok = false;
    const QString choice = zelk::prompt::getItem(this, QStringLiteral("ZELK Alarm Configuration"),
                                                 QStringLiteral("Select Alarm System"), choices,
                                                 current, false, &ok);
    if (!ok)
        return;
    // The answer has to be one of the offered entries, whatever the prompt returned.
    if (!choices.contains(choice)) {
        qCWarning(sitepick::lcSitepick, "CSitepick::selectSystem - \"%s\" is not an offered system", qPrintable(choice));
        return;
    }
    // Confirming the system that is already current still emits.
    sCurrentSystem = choice.isEmpty() ? emptySystem() : choice;
    emit sysChanged(sCurrentSystem);
    showSystem(sCurrentSystem);
}
