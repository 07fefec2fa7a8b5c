#pragma once

#include <QObject>
#include <QString>

#include <functional>

class Store;

// Tells the user through a desktop notification (org.freedesktop.Notifications) that changes
// cannot be saved, when no window shows the save notice: once, until saving works again.
class SaveAlert : public QObject {
    Q_OBJECT

public:
    // `noticeShown`: whether a window showing the save notice is on the screen now.
    SaveAlert(Store& store, std::function<bool()> noticeShown, QObject* parent = nullptr);

private:
    void check();
    static void notify(const QString& text);

    Store& store;
    std::function<bool()> noticeShown;
    bool told = false;
};
