#include "slot.h"

#include "config_alarm_utilities/modules/latin1text.h"

namespace slotcast {

int slotValue(QStringView text)
{
    text = text.trimmed();
    // Most rows have no slot: no parser for an empty text.
    if (text.isEmpty())
        return 0;
    qint64 plain = 0;
    if (zelk::plainInteger(text, plain))
        return int(plain);
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace slotcast
