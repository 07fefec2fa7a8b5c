#pragma once

#include <QString>

// File-name parts of a path held as text, without touching the file system.
class PathText {
public:
    // The last component, ignoring trailing slashes ("/a/b/" gives "b").
    static QString lastComponent(const QString& path);
    // The extension of the last component without its dot; empty for none or a dot file.
    static QString extension(const QString& path);
    // The last component without its extension and that extension's dot.
    static QString stem(const QString& path);
};
