#pragma once

#include <QIcon>
#include <QString>
#include <QUrl>

// What the desktop does for files and addresses: opening them, showing them in the file
// manager, their type icons, and handing them to the mail program.
class Desktop {
public:
    // Opens a file or address with its default program.
    static bool open(const QUrl& url);
    // Selects the file in the file manager; where none answers, opens its containing folder.
    static void reveal(const QString& path);
    // The icon of the file's type from the icon theme, else a generic file or folder icon.
    static QIcon icon(const QString& path);
    // Whether a mail program can be asked to take an attachment or a text.
    static bool canEmail();
    static bool emailFile(const QString& path);
    static bool emailText(const QString& text);
};
