/*
 * Finds the status infodriver's device number. It builds the system ini path from VX_ROOT and
 * VX_SYSTEM, reads DeviceInfodriverId under [Status] with the profile function, and takes its
 * leading integer. A missing variable, or a value that reads as 0, gives -1.
 */
#include "statusdevice.h"
#include "linkguard/logging.h"

#include "config_alarm_utilities/modules/latin1text.h"
#include "platform/profile/profile.h"

#include <QDebug>
#include <QFile>

namespace linkguard {

QString statusSystemFile(const QProcessEnvironment &environment)
{
    const QString root = environment.value(QStringLiteral("VX_ROOT"));
    const QString system = environment.value(QStringLiteral("VX_SYSTEM"));
    if (root.isEmpty())
        qCWarning(lcLinkguard, "No VX_ROOT - the status device number is unknown");
    if (system.isEmpty())
        qCWarning(lcLinkguard, "No VX_SYSTEM - the status device number is unknown");
    if (root.isEmpty() || system.isEmpty())
        return QString();
    return root + QLatin1Char('/') + system + QLatin1String("/config/system/zelk_system.ini");
}

int statusDeviceId(const QProcessEnvironment &environment)
{
    const QString path = statusSystemFile(environment);
    if (path.isEmpty())
        return -1;
    const QByteArray file = QFile::encodeName(path);
    // A missing file or key returns the default text "-1".
    char value[256] = {};
    GetPrivateProfileStringA("Status", "DeviceInfodriverId", "-1", value, sizeof value,
                             file.constData());
    const int id = zelk::leadingInteger(QLatin1String(value));
    // Zero covers both a stored 0 and text without leading digits; both are logged and become -1.
    if (id == 0) {
        qCDebug(lcLinkguard, "Failed to read Device Status ID");
        return -1;
    }
    return id;
}

} // namespace linkguard
