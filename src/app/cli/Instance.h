#pragma once

#include "Reply.h"
#include "Request.h"

#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Framing;
class QLocalServer;
class QLocalSocket;

// One Dovrel per user and data file. A lock file beside the data file decides which
// process serves; that one answers the requests of later `dovrel` calls on a local
// socket that only the same user can reach. A lock left by a process that is gone is
// taken over.
class Instance : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<Reply(const Request&)>;

    enum class Claim { Taken, Held, Failed };
    struct Claimed {
        Claim outcome = Claim::Failed;
        // Taken: the lock, held until it is destroyed or handed to an Instance.
        std::unique_ptr<QLockFile> lock;
    };

    // What became of a request sent to the running instance.
    struct Answer {
        enum Case { Served, NotRunning, NoAnswer };
        Case outcome = NotRunning;
        Reply reply;
    };

    // `lock` is a taken claim's.
    explicit Instance(std::unique_ptr<QLockFile> lock, QObject* parent = nullptr);
    ~Instance() override;

    // Takes the lock beside the data file; Held when another live Dovrel has it.
    static Claimed claim();
    // Answers requests with `handler` from now on; needs the claim. The error's text on failure.
    std::optional<QString> listen(Handler handler);
    // Takes no more requests; those being answered still get their reply.
    void stopListening();
    // Frees the lock, then closes the socket and its connections, so a caller that waits
    // for the connection to close finds the lock free.
    void end();

    // `Dovrel.lock` in the data folder; beside the socket when the data folder is read-only.
    static std::optional<QString> lockFile();
    // The socket of the instance on this data folder: in the user's runtime folder when
    // it is private, else in the data folder, which is owner-only.
    static std::optional<QString> socketName();
    // Whether a live process holds the lock: an instance serves or is starting.
    static bool isHeld();
    // Whether the process runs: it has not ended, nor is it waiting to be reaped.
    static bool isRunning(qint64 pid);
    // Sends `request` and waits for the reply; for Quit, also until the instance has ended.
    static Answer ask(const Request& request);

private:
    // A file of the user's private runtime folder named after `dataFolder`; absent when
    // there is no such folder.
    static std::optional<QString> inRuntimeFolder(const QString& dataFolder, const QString& extension);
    std::optional<QString> listenOn(const QString& name);
    // Listens again when the server stopped on its own.
    void keepListening();
    void acceptConnections();
    void read(QLocalSocket* socket, Framing& framing);
    void answer(QLocalSocket* socket, const Reply& reply);

    std::unique_ptr<QLockFile> lock;
    QLocalServer* server = nullptr;
    Handler handler;
    int connections = 0;
    // Asked to take no more requests.
    bool stopped = false;
};
