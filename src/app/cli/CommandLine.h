#pragma once

#include "Request.h"

#include <QString>
#include <QStringList>

// The arguments of a `dovrel` call, and what the call asks for.
class CommandLine {
public:
    enum class Outcome {
        // Run as the instance (or hand `request`, Activate, to the one running).
        Serve,
        // Hand `request` to the running instance.
        Send,
        Help,
        Version,
        BadUsage,
    };

    struct Parsed {
        Outcome outcome = Outcome::BadUsage;
        Request request;
        // Serve: without the main window, as at login.
        bool background = false;
        // Send: AddText whose text is standard input, read by the caller.
        bool textFromInput = false;
        // BadUsage: what is wrong, one line.
        QString error;
    };

    // `arguments` without the program's name; relative paths are taken from `workingDirectory`.
    static Parsed parse(const QStringList& arguments, const QString& workingDirectory);

    static QString help();
    static QString version();

private:
    static Parsed parseAdd(const QStringList& arguments, const QString& workingDirectory);
};
