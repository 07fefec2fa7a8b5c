/*
 * Parses the command line, then prints a text, hands a request to the client, makes files, or
 * tries to serve. Serving depends on the claim: the process that takes the lock loads the
 * application library and runs it, while one that finds it held acts as a client or just ends.
 */
#include "AppLibrary.h"
#include "Client.h"
#include "CommandLine.h"
#include "Instance.h"

#include <QCoreApplication>
#include <QDir>

namespace {
int serve(int argc, char* argv[], bool background)
{
    // Claimed before the library is loaded, so a start that finds the lock held ends without
    // loading it here.
    Instance::Claimed claimed = Instance::claim();
    switch (claimed.outcome) {
    case Instance::Claim::Taken: {
        const std::variant<AppLibrary::Serve, QString> library = AppLibrary::load();
        if (const QString* error = std::get_if<QString>(&library))
            return Client::fail(QStringLiteral("Dovrel cannot load its application library: ") + *error);
        // `release` gives up the lock because `dovrelServe` wraps the bare pointer in a
        // `unique_ptr` of its own; keeping it here too would delete it twice. After a failed load,
        // `claimed` still owns the lock and frees it on return.
        return std::get<AppLibrary::Serve>(library)(&argc, argv, background, claimed.lock.release());
    }
    case Instance::Claim::Held: {
        // Another Dovrel runs or is starting: a login start has nothing left to do.
        if (background)
            return 0;
        // Made only in this case, as a process may have one application object and `dovrelServe`
        // makes its own.
        QCoreApplication app(argc, argv);
        return Client::sendWhenReady(Request { Request::Command::Activate, {}, false });
    }
    case Instance::Claim::Failed:
        break;
    }
    return Client::fail(QStringLiteral("Dovrel cannot lock its data folder."));
}
}

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine::Parsed parsed = CommandLine::parse(arguments, QDir::currentPath());
    switch (parsed.outcome) {
    case CommandLine::Outcome::Help:
        Client::print(CommandLine::help());
        return 0;
    case CommandLine::Outcome::Version:
        Client::print(CommandLine::version());
        return 0;
    case CommandLine::Outcome::BadUsage:
        Client::fail(parsed.error + QStringLiteral(" (see dovrel --help)"));
        return 2;
    case CommandLine::Outcome::Send: {
        QCoreApplication app(argc, argv);
        return Client::run(parsed);
    }
    case CommandLine::Outcome::Make: {
        QCoreApplication app(argc, argv);
        const std::variant<AppLibrary::Make, QString> make = AppLibrary::loadMake();
        if (const QString* error = std::get_if<QString>(&make))
            return Client::fail(QStringLiteral("Dovrel cannot load its application library: ") + *error);
        return std::get<AppLibrary::Make>(make)(parsed.kind, parsed.request.values);
    }
    case CommandLine::Outcome::Serve:
        // Leaves without an application object, for the same reason.
        break;
    }
    return serve(argc, argv, parsed.background);
}
