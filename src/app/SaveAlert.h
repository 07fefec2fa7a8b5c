#pragma once

#include <QObject>
#include <QString>

#include <functional>

class Store;

// Tells the user through a desktop notification (org.freedesktop.Notifications) what the save
// notice tells, when no window shows it: that changes cannot be saved, once until saving
// works again; that the items folder was not tidied, once a run.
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
    bool toldUntidied = false;
};
