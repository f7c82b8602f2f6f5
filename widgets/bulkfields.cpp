/*
 * Helpers for bulk edit dialogs: whether any Change box is ticked, clamping an integer into a spin
 * box's range, and the tenths-of-a-second spin box rule with its label and cell text.
 */
#include "bulkfields.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QSpinBox>

#include <cmath>

namespace zelk {

bool anyTicked(const QList<QAbstractButton *> &boxes)
{
    for (const QAbstractButton *box : boxes) {
        if (box->isChecked())
            return true;
    }
    return false;
}

int clampToBox(int value, const QSpinBox *box)
{
    return qBound(box->minimum(), value, box->maximum());
}

namespace tenths {

int show(float &seconds, const QSpinBox *box)
{
    const double low = box->minimum() / 10.0;
    const double high = box->maximum() / 10.0;
    // A NaN or infinite value becomes 0. The value is then clamped to the box's range in seconds
    // and written back, so for example 12 s in a 0..100 box becomes 10 s and shows 100.
    double s = std::isfinite(seconds) ? double(seconds) : 0.0;
    s = qBound(low, s, high);
    seconds = float(s);
    return qBound(box->minimum(), int(std::lround(s * 10.0)), box->maximum());
}

QString label(float seconds, bool on)
{
    const QString base = QCoreApplication::translate("zelk::tenths", "in 1/10 second units");
    if (!on)
        return base;
    return QCoreApplication::translate("zelk::tenths", "in 1/10 second units = %1s")
        .arg(double(seconds), 0, 'f', 1);
}

QString cell(float seconds)
{
    return QString::number(double(seconds), 'f', 1);
}

} // namespace tenths

} // namespace zelk
