#pragma once

#include <QCoreApplication>
#include <QString>

// The size-and-type line of a kept file, such as "2.4 MB, PNG image".
class FileInfo {
    Q_DECLARE_TR_FUNCTIONS(FileInfo)

public:
    static QString sizeAndType(const QString& path);
    // The name of the file's type: its description when the type is known, else "File".
    static QString typeName(const QString& path);
};
