#include "Client.h"
#include "CommandLine.h"
#include "DovrelApp.h"
#include "Instance.h"

#include <QApplication>
#include <QDir>

namespace {
int serve(int argc, char* argv[], bool background)
{
    Instance instance;
    switch (instance.claim()) {
    case Instance::Claim::Taken: {
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Dovrel"));
        QApplication::setQuitOnLastWindowClosed(false);
        DovrelApp dovrel(instance, background);
        if (const std::optional<QString> error = dovrel.start())
            return Client::fail(QStringLiteral("Dovrel cannot take requests: ") + *error);
        return QApplication::exec();
    }
    case Instance::Claim::Held: {
        // Another Dovrel runs or is starting: a login start has nothing left to do.
        if (background)
            return 0;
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
    case CommandLine::Outcome::Serve:
        break;
    }
    return serve(argc, argv, parsed.background);
}
