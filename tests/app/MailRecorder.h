#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Takes the mail links the program opens while it lives, so no mail program is started.
class MailRecorder : public QObject {
    Q_OBJECT

public:
    MailRecorder();
    ~MailRecorder() override;

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url);
};
