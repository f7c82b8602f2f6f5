/*
 * Wires the two radio buttons and the Change box so that the held mode and the enabled state of
 * the choice and both groups stay in step.
 */
#include "entry_mode.h"

#include <QAbstractButton>
#include <QWidget>

namespace zelk {

EntryModeSwitch::EntryModeSwitch(const Widgets &widgets) : w(widgets)
{
    connect(w.instance, &QAbstractButton::toggled, this, &EntryModeSwitch::sourceisInstanceUpdate);
    // Only Numeric turning on acts; its turning off is left to the Instance toggle.
    connect(w.numeric, &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            sourceisInstanceUpdate(false);
    });
    connect(w.change, &QAbstractButton::toggled, this, &EntryModeSwitch::dialogEnable);
}

void EntryModeSwitch::showMode()
{
    (m_instance ? w.instance : w.numeric)->setChecked(true);
}

void EntryModeSwitch::sourceisInstanceUpdate(bool b)
{
    m_instance = b;
    // Re-applies the enabling with Change's current state, so the groups follow the new mode.
    dialogEnable(w.change->isChecked());
}

void EntryModeSwitch::dialogEnable(bool on)
{
    w.choice->setEnabled(on);
    w.instanceGroup->setEnabled(on && w.instance->isChecked());
    w.numericGroup->setEnabled(on && w.numeric->isChecked());
}

} // namespace zelk
