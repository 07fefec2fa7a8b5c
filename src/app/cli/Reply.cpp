#include "Reply.h"

#include <QDataStream>
#include <QIODevice>

// Bytes, not JSON: a listing of a large shelf is already JSON or text, and goes through as is.

Reply Reply::failure(const QString& message)
{
    return Reply { 1, {}, message };
}

QByteArray Reply::toBytes() const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_6_4);
    stream << qint32(exitCode) << message << output;
    return bytes;
}

std::optional<Reply> Reply::fromBytes(const QByteArray& bytes)
{
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_6_4);
    qint32 exitCode = 0;
    Reply reply;
    stream >> exitCode >> reply.message >> reply.output;
    if (stream.status() != QDataStream::Ok || !stream.atEnd())
        return std::nullopt;
    reply.exitCode = exitCode;
    return reply;
}
