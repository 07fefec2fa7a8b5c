#include "Reply.h"

#include <QJsonDocument>
#include <QJsonObject>

Reply Reply::failure(const QString& message)
{
    return Reply { 1, {}, message };
}

QByteArray Reply::toBytes() const
{
    QJsonObject object;
    object.insert(QStringLiteral("exitCode"), exitCode);
    object.insert(QStringLiteral("output"), output);
    object.insert(QStringLiteral("message"), message);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<Reply> Reply::fromBytes(const QByteArray& bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue exitCode = object.value(QStringLiteral("exitCode"));
    const QJsonValue output = object.value(QStringLiteral("output"));
    const QJsonValue message = object.value(QStringLiteral("message"));
    if (!exitCode.isDouble() || !output.isString() || !message.isString())
        return std::nullopt;
    return Reply { exitCode.toInt(), output.toString(), message.toString() };
}
