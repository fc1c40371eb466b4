/*
 * Builds the text shown when the serial device may not be opened for lack of permission.
 */
#include "receiver/serial_channel.h"

QString serial_permission_message(const QString& device, const QString& group,
                                  const QString& user) {
    // An empty group or "root" becomes "dialout"; an empty user becomes the literal "$USER".
    const QString g =
        group.isEmpty() || group == QLatin1String("root") ? QStringLiteral("dialout") : group;
    return QStringLiteral("%1: permission denied. The serial ports may be used by the members "
                          "of the group \"%2\": run  sudo adduser %3 %2  and log in again.")
        .arg(device, g, user.isEmpty() ? QStringLiteral("$USER") : user);
}
