/*
 * Puts a length before each outgoing message and rebuilds incoming ones, collecting the header
 * first and then the payload it announces.
 */
#include "Framing.h"

#include <QtEndian>

Framing::Framing(qsizetype limit)
    : limit(limit)
{
}

QByteArray Framing::wrap(const QByteArray& payload)
{
    QByteArray bytes(headerSize, Qt::Uninitialized);
    qToBigEndian(quint32(payload.size()), bytes.data());
    return bytes + payload;
}

Framing::State Framing::feed(const QByteArray& bytes)
{
    qsizetype used = 0;
    if (expected < 0) {
        // The header may be split: with 3 bytes held and 10 arriving, one completes it and nine go
        // on to the payload.
        used = std::min(headerSize - header.size(), bytes.size());
        header.append(bytes.left(used));
        if (header.size() < headerSize)
            return State::Incomplete;
        expected = qFromBigEndian<quint32>(header.constData());
        if (expected > limit)
            return State::TooLarge;
        // Nothing is set aside for what is only announced: memory follows the bytes received.
    }
    // Takes no more than is still due; bytes beyond the message are dropped.
    if (state() == State::Incomplete)
        buffer.append(bytes.mid(used, expected - buffer.size()));
    return state();
}

Framing::State Framing::state() const
{
    if (expected < 0)
        return State::Incomplete;
    if (expected > limit)
        return State::TooLarge;
    return buffer.size() < expected ? State::Incomplete : State::Complete;
}
