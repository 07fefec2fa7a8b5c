#pragma once

#include <QDBusConnection>
#include <QPoint>
#include <QString>

// The pointer of a test's compositor, moved and pressed through Mutter's remote desktop
// service on the session bus, as a user's mouse would. It knows where the pointer is: the
// first move pushes it into the top left corner, and relative moves are exact after that.
class RemotePointer {
public:
    RemotePointer();
    ~RemotePointer();
    RemotePointer(const RemotePointer&) = delete;
    RemotePointer& operator=(const RemotePointer&) = delete;

    // Opens the remote session; false when the compositor does not offer one.
    bool start();
    bool moveTo(QPoint at);
    // Moves to `at` in steps of about `step` pixels, as a hand does.
    bool glideTo(QPoint at, int step = 40);
    bool press();
    bool release();
    QPoint position() const { return at; }

private:
    bool call(const QString& method, const QVariantList& arguments);

    QDBusConnection bus;
    QString session;
    QPoint at;
    bool placed = false;
};
