#pragma once

#include <QList>
#include <QString>

// Sends files and web addresses to the user's phone or other paired devices through the
// `kdeconnect-cli` command, where it is installed.
class KdeConnect {
public:
    struct Device {
        QString id;
        QString name;

        friend bool operator==(const Device&, const Device&) = default;
    };

    // The paired devices that can be reached now; none where the command is missing, fails
    // or does not answer within a moment.
    static QList<Device> reachable();
    // Hands `target`, a file's path or a web address, to the device; false when the command
    // could not be started.
    static bool send(const Device& device, const QString& target);
};
