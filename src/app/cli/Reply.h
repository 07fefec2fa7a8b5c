#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The running instance's answer to a request: what the caller prints and its exit status.
struct Reply {
    // 0 served; 1 could not be served, with `message` saying why.
    int exitCode = 0;
    // For standard output, as it is (UTF-8).
    QByteArray output;
    // One line for standard error.
    QString message;

    static Reply failure(const QString& message);

    QByteArray toBytes() const;
    static std::optional<Reply> fromBytes(const QByteArray& bytes);

    friend bool operator==(const Reply&, const Reply&) = default;
};
