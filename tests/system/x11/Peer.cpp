#include "Peer.h"

#include <QTest>

Peer::Peer(const QStringList& arguments)
{
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QStringLiteral(X11_PEER), arguments);
}

Peer::~Peer()
{
    process.kill();
    process.waitForFinished(5000);
}

std::optional<QByteArray> Peer::waitFor(const QByteArray& word)
{
    while (QTest::qWaitFor([this] { return process.canReadLine(); }, 10000)) {
        const QByteArray line = process.readLine().trimmed();
        if (line == word || line.startsWith(word + ' '))
            return line.mid(word.size()).trimmed();
    }
    return std::nullopt;
}

bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}
