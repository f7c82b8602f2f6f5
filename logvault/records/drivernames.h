#pragma once
// Database driver names as the module files store them. The files keep the
// older spellings "QMYSQL3" and "QODBC3" (the alarm run time reads them);
// the SQL module of today names those drivers "QMYSQL" and "QODBC", and
// offers "QMARIADB" as a second name of the MySQL driver.

#include <QString>
#include <QStringList>

namespace logvault {

// The names the driver combos offer for the SQL module's drivers (in its
// order): "QMYSQL" as "QMYSQL3", "QODBC" as "QODBC3", "QMARIADB" left out,
// any other under its own name; no name twice.
QStringList offeredDriverNames(const QStringList &drivers);

// The name to open a stored driver name with: "QMYSQL3" gives "QMYSQL",
// "QODBC3" gives "QODBC", anything else stays as it is.
QString openDriverName(const QString &stored);

} // namespace logvault
