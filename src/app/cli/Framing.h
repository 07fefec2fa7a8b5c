#pragma once

#include <QByteArray>

// Messages on the instance socket: a 4-byte big-endian length, then that many bytes.
// Reads them back from a stream that arrives in pieces, refusing any longer than a limit.
class Framing {
public:
    enum class State { Incomplete, Complete, TooLarge };

    static constexpr qsizetype requestLimit = 16 * 1024 * 1024;
    static constexpr qsizetype replyLimit = 256 * 1024 * 1024;

    explicit Framing(qsizetype limit);

    static QByteArray wrap(const QByteArray& payload);

    // Takes the next bytes of the stream; once Complete, `payload()` is the message.
    State feed(const QByteArray& bytes);
    State state() const;
    const QByteArray& payload() const { return buffer; }

private:
    static constexpr qsizetype headerSize = 4;

    qsizetype limit;
    QByteArray header;
    QByteArray buffer;
    qsizetype expected = -1;
};
