/*
 * Keeps one instance per data folder and carries requests to it over a local socket. The serving
 * side must claim the lock before it listens, since holding it is what allows a leftover socket to
 * be removed. Each accepted connection has its own Framing, which collects one request for the
 * handler, and the reply goes back on the same socket. The calling side, `ask`, derives the same
 * socket name and blocks until a reply, a failure or a deadline.
 */
#include "Instance.h"

#include "Framing.h"
#include "Store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <unistd.h>

namespace {
// A generous bound: the instance answers at once unless it is still starting.
constexpr int answerMilliseconds = 30'000;
// How long a call that asked for quitting waits for the instance to close the connection.
constexpr int endMilliseconds = 10'000;
// Callers send their request at once; a connection that stays silent this long is dropped.
constexpr int idleMilliseconds = 5'000;
// Far more than callers ever make at once, and far fewer descriptors than the process may hold.
constexpr int connectionLimit = 64;
// How often a server that stopped listening (accept failed) is started again.
constexpr int relistenMilliseconds = 5'000;

// Mode 0700 passes and 0750 does not; a link is refused even if its target would pass.
bool isPrivateFolder(const QString& path)
{
    constexpr QFileDevice::Permissions shared = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileInfo info(path);
    return info.isAbsolute() && info.isDir() && !info.isSymLink() && info.ownerId() == ::geteuid()
        && !(info.permissions() & shared);
}

bool sendAll(QLocalSocket& socket, const QByteArray& bytes, const QDeadlineTimer& deadline)
{
    if (socket.write(bytes) != bytes.size())
        return false;
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return false;
    return true;
}

std::optional<QByteArray> receive(QLocalSocket& socket, const QDeadlineTimer& deadline)
{
    Framing framing(Framing::replyLimit);
    while (framing.state() == Framing::State::Incomplete) {
        // Bytes already buffered are taken first, because the wait returns only for new ones and
        // could time out with the reply at hand.
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(deadline.remainingTime())))
            return std::nullopt;
        framing.feed(socket.readAll());
    }
    if (framing.state() != Framing::State::Complete)
        return std::nullopt;
    return framing.payload();
}
}

Instance::Instance(std::unique_ptr<QLockFile> lock, QObject* parent)
    : QObject(parent)
    , lock(std::move(lock))
{
}

Instance::~Instance()
{
    end();
}

Instance::Claimed Instance::claim()
{
    const std::optional<QString> path = lockFile();
    if (!path)
        return {};
    auto lock = std::make_unique<QLockFile>(*path);
    // Never stale by age: a lock is stale only when the process that took it is gone.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return { Claim::Taken, std::move(lock) };
    // Held means another process has the lock; Failed means the lock file could not be used, for
    // example in a folder without write access.
    return { lock->error() == QLockFile::LockFailedError ? Claim::Held : Claim::Failed, nullptr };
}

std::optional<QString> Instance::listen(Handler newHandler)
{
    const std::optional<QString> name = socketName();
    if (!name || !lock || !lock->isLocked())
        return QStringLiteral("Dovrel has no place for its socket.");
    // Set before the server exists, so no connection can be read without a handler.
    handler = std::move(newHandler);
    server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server, &QLocalServer::newConnection, this, &Instance::acceptConnections);
    if (const std::optional<QString> error = listenOn(*name))
        return error;
    // A failed accept (too many open files) closes the server and removes its socket.
    auto* watch = new QTimer(server);
    watch->setTimerType(Qt::VeryCoarseTimer);
    // The timer is a child of the server and goes with it, so `end` need not stop it.
    connect(watch, &QTimer::timeout, this, &Instance::keepListening);
    watch->start(relistenMilliseconds);
    return std::nullopt;
}

std::optional<QString> Instance::listenOn(const QString& name)
{
    // Holding the lock means no other instance serves: a socket left behind is a dead one's.
    QLocalServer::removeServer(name);
    if (!server->listen(name))
        return server->errorString();
    return std::nullopt;
}

void Instance::keepListening()
{
    // `stopped` tells a server closed on purpose from one that failed; without it the watch would
    // reopen the socket.
    if (!server || server->isListening() || stopped)
        return;
    // An error is not reported here; the next round of the watch tries again.
    if (const std::optional<QString> name = socketName())
        listenOn(*name);
}

void Instance::stopListening()
{
    stopped = true;
    // Connections already accepted stay open and can still get their replies.
    if (server)
        server->close();
}

void Instance::end()
{
    stopped = true;
    // Freed before the server is deleted, because that closes its connections. A caller waiting
    // for the disconnect after a quit then finds the lock free and can start Dovrel again.
    if (lock)
        lock->unlock();
    // Deletes the accepted sockets too, as they are its children. Their `destroyed` handlers still
    // use this object, so this has to happen while it is alive. A second call to `end` finds a
    // null server and does nothing.
    delete server;
    server = nullptr;
}

std::optional<QString> Instance::lockFile()
{
    const std::optional<QString> file = Store::defaultFile();
    if (!file)
        return std::nullopt;
    const QString folder = QFileInfo(*file).path();
    // A read-only data folder still gets its one instance, which shows what it can read.
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        if (const std::optional<QString> runtime = inRuntimeFolder(folder, QStringLiteral(".lock")))
            return runtime;
    return folder + QStringLiteral("/Dovrel.lock");
}

std::optional<QString> Instance::socketName()
{
    const std::optional<QString> folder = Store::dataFolder();
    if (!folder)
        return std::nullopt;
    // Without a usable runtime folder the socket lies in the data folder. Server and callers must
    // come to the same name, so both get it from here.
    return inRuntimeFolder(*folder, QStringLiteral(".socket")).value_or(*folder + QStringLiteral("/Dovrel.socket"));
}

std::optional<QString> Instance::inRuntimeFolder(const QString& dataFolder, const QString& extension)
{
    // If the variable is not set, the path is not absolute and fails the check below.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!isPrivateFolder(runtime))
        return std::nullopt;
    // Named after the data folder, so instances on other data folders never meet.
    const QByteArray digest = QCryptographicHash::hash(dataFolder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    // Sixteen hex digits keep the path short, as Unix socket paths have a small fixed maximum
    // length.
    return runtime + QStringLiteral("/dovrel-") + QString::fromLatin1(digest) + extension;
}

bool Instance::isHeld()
{
    const std::optional<QString> path = lockFile();
    qint64 pid = 0;
    // Only reads who holds the lock and never tries to take it, so a polling caller cannot make a
    // starting instance's claim fail.
    return path && QLockFile(*path).getLockInfo(&pid, nullptr, nullptr) && isRunning(pid);
}

bool Instance::isRunning(qint64 pid)
{
    // An ended process, zombie or not, has no executable any more.
    return !QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget().isEmpty();
}

Instance::Answer Instance::ask(const Request& request)
{
    const std::optional<QString> name = socketName();
    if (!name)
        return {};
    QLocalSocket socket;
    socket.connectToServer(*name);
    if (!socket.waitForConnected(answerMilliseconds))
        return {};
    const QDeadlineTimer deadline(answerMilliseconds);
    // One deadline covers sending and receiving together: if sending takes 10 seconds, 20 are left
    // for the reply.
    const std::optional<QByteArray> payload = sendAll(socket, Framing::wrap(request.toBytes()), deadline)
        ? receive(socket, deadline)
        : std::nullopt;
    const std::optional<Reply> reply = payload ? Reply::fromBytes(*payload) : std::nullopt;
    // NoAnswer is given only once connected, when the instance may already have acted on the
    // request.
    if (!reply)
        return { Answer::NoAnswer, {} };
    // The reply to a quit comes before the instance has ended; the closed connection shows that it
    // has. If the wait runs out, the answer is still Served.
    if (request.command == Request::Command::Quit && socket.state() == QLocalSocket::ConnectedState)
        socket.waitForDisconnected(endMilliseconds);
    return { Answer::Served, *reply };
}

void Instance::acceptConnections()
{
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        if (connections >= connectionLimit) {
            delete socket;
            continue;
        }
        ++connections;
        // Counted down when the socket is destroyed, not when it disconnects, so the limit covers
        // sockets still waiting for deletion.
        connect(socket, &QObject::destroyed, this, [this] { --connections; });
        // Deleted later because the socket is still emitting this signal.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, socket, &QLocalSocket::abort);
        idle->start(idleMilliseconds);
        // Owned by the connection: one request, then its reply.
        auto framing = std::make_shared<Framing>(Framing::requestLimit);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, framing, idle] {
            // Each piece restarts the five seconds, so a slow but steady request gets through. The
            // timer also runs on after the reply and drops a caller that never closes.
            idle->start();
            read(socket, *framing);
        });
    }
    // A failed accept may have closed the server just now; this reopens it without waiting for the
    // watch.
    keepListening();
}

void Instance::read(QLocalSocket* socket, Framing& framing)
{
    // The message has been dealt with, so later bytes are read and dropped, and the handler runs
    // at most once per connection.
    if (framing.state() != Framing::State::Incomplete) {
        socket->readAll();
        return;
    }
    switch (framing.feed(socket->readAll())) {
    case Framing::State::Incomplete:
        return;
    case Framing::State::TooLarge:
        answer(socket, Reply::failure(QStringLiteral("The request is too large.")));
        // Closes only after the pending reply has been written, so the caller still learns the
        // reason.
        socket->disconnectFromServer();
        return;
    case Framing::State::Complete:
        if (const std::optional<Request> request = Request::fromBytes(framing.payload())) {
            // The connection is left open for the caller to close; after a quit, its closing from
            // this side is the sign the caller waits for.
            answer(socket, handler(*request));
            return;
        }
        answer(socket, Reply::failure(QStringLiteral("The request could not be read.")));
        socket->disconnectFromServer();
        return;
    }
}

void Instance::answer(QLocalSocket* socket, const Reply& reply)
{
    socket->write(Framing::wrap(reply.toBytes()));
    // Pushes the reply out now, without waiting for the event loop, which may not run again after
    // a quit.
    socket->flush();
}
