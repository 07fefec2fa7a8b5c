#pragma once

#include "Request.h"

#include <QString>
#include <QStringList>

#include <optional>

// The arguments of a `dovrel` call, and what the call asks for.
class CommandLine {
public:
    enum class Outcome {
        // Run as the instance (or hand `request`, Activate, to the one running).
        Serve,
        // Hand `request` to the running instance.
        Send,
        // Make a file of `kind` from the paths in `request.values` and put it on the shelf.
        Make,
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
        // Make: zip, pdf, jpeg, png, heic or smaller.
        QString kind;
        // BadUsage: what is wrong, one line.
        QString error;
    };

    // What `dovrel make` can make, in the order the help lists them.
    static const QStringList& makeKinds();

    // `arguments` without the program's name; relative paths are taken from `workingDirectory`.
    static Parsed parse(const QStringList& arguments, const QString& workingDirectory);

    static QString help();
    static QString version();

private:
    static Parsed parseAdd(const QStringList& arguments, const QString& workingDirectory);
    static Parsed parseMake(const QStringList& arguments, const QString& workingDirectory);
    // Absolute paths; `--` ends the options. Nothing, with `error` set, on bad usage.
    static std::optional<QStringList> parsePaths(const QString& command, const QStringList& arguments,
        const QString& workingDirectory, QString& error);
};
