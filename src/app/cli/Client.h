#pragma once

#include "CommandLine.h"
#include "Instance.h"

#include <QString>

class QFile;

// A `dovrel` call handing its request to the running instance, which it starts in the
// background when none runs (except for list and quit). Returns the call's exit status.
class Client {
public:
    static int run(const CommandLine::Parsed& parsed);
    // For a call that knows an instance is starting (`started`, when this call started
    // it): waits for it, then sends.
    static int sendWhenReady(const Request& request, std::optional<qint64> started = std::nullopt);

    // Sends `request` as `run` does, starting Dovrel when needed, and returns the answer
    // unprinted.
    static Instance::Answer ask(const Request& request);
    // Prints the answer's output and message; its exit status.
    static int finish(const Instance::Answer& answer);

    static void print(const QString& text);
    // "dovrel: " and the message, on standard error; returns exit status 1.
    static int fail(const QString& message);

private:
    // The started process's id; what it writes on standard error goes to `reasons`.
    static std::optional<qint64> startInBackground(const QString& reasons);
    // "Dovrel could not be started." and what the started process said.
    static QString whyNotStarted(QFile& reasons);
    static Instance::Answer askWhenReady(const Request& request, std::optional<qint64> started);
    static std::optional<QString> readInput();
};
