#pragma once

#include <QDBusConnection>
#include <QPoint>
#include <QString>

#include <functional>

// The pointer of a test's compositor, moved and pressed through Mutter's remote desktop
// service on the session bus, as a user's mouse would. It knows where the pointer is: the
// first move pushes it into the top left corner, and relative moves are exact after that.
class RemotePointer {
public:
    RemotePointer();
    ~RemotePointer();
    RemotePointer(const RemotePointer&) = delete;
    RemotePointer& operator=(const RemotePointer&) = delete;

    // Opens the remote session, with a keyboard as every user's seat has (programs may set
    // the clipboard only while they have its focus); false when the compositor does not
    // offer one.
    bool start();
    bool moveTo(QPoint at);
    // A program hears of the pointer a while after the session made it, and a press before
    // then is lost: moves to `at` again, by way of a pixel beside it, until `arrived` says the
    // program under it has seen it there.
    bool moveUntil(QPoint at, const std::function<bool()>& arrived);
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
