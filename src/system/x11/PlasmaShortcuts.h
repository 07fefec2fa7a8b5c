#pragma once

#include <QObject>
#include <QString>

// Global shortcuts through Plasma's own shortcut service (org.kde.kglobalaccel), for Plasma
// sessions that do not offer the desktop portal. The service keeps what the user chose in
// its settings, so a combination the user changed or gave to another program stays so.
class PlasmaShortcuts : public QObject {
    Q_OBJECT

public:
    explicit PlasmaShortcuts(QObject* parent = nullptr);

    // A Plasma session: its service is the one that hears keys there.
    static bool isPlasmaSession();

    // Asks for `keys` (a Qt key combination) under `id`; false when the service did not
    // take the registration.
    bool bind(const QString& id, const QString& description, int keys);

signals:
    void activated(const QString& id);

private slots:
    void pressed(const QString& component, const QString& id, qlonglong timestamp);

private:
    bool listening = false;
};
