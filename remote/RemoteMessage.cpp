/*
 * Turns the bytes of one message into a checked RemoteMessage. The length is tested first, then
 * the JSON, then the type, which picks the reader for the remaining members. Each reader accepts
 * exactly its own set of members, and any failure yields a message that carries only the reason.
 */
#include "RemoteMessage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

namespace {

RemoteMessage refused(RemoteMessage::Refusal refusal) {
    // Kind keeps its default, Refused, so only the reason has to be set.
    RemoteMessage message;
    message.refusal = refusal;
    return message;
}

// A side of the view: a whole number in range, nothing else (no 1e3, no 12.5, no "12").
bool readSide(const QJsonValue& value, int& side) {
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    // The range is tested before the cast because converting a double that int cannot hold is
    // undefined. The cast back then finds fractions: 12.5 becomes 12 and no longer equals itself.
    if (number < 1 || number > RemoteMessage::MaxSide || number != double(int(number)))
        return false;
    side = int(number);
    return true;
}

RemoteMessage readPress(const QJsonObject& object) {
    const QJsonValue action = object.value(QStringLiteral("action"));
    // Two members are the type and the action; one more of any name makes the message malformed.
    if (object.size() != 2 || !action.isString() || action.toString().isEmpty())
        return refused(RemoteMessage::Refusal::Malformed);
    RemoteMessage message;
    message.kind = RemoteMessage::Kind::Press;
    message.action = action.toString();
    return message;
}

RemoteMessage readView(const QJsonObject& object) {
    int width = 0;
    int height = 0;
    // Three members: the type and both sides. `size` is filled only when both sides pass.
    if (object.size() != 3 || !readSide(object.value(QStringLiteral("width")), width) ||
        !readSide(object.value(QStringLiteral("height")), height))
        return refused(RemoteMessage::Refusal::Malformed);
    RemoteMessage message;
    message.kind = RemoteMessage::Kind::View;
    message.size = QSize(width, height);
    return message;
}

RemoteMessage readSound(const QJsonObject& object) {
    const QJsonValue on = object.value(QStringLiteral("on"));
    if (object.size() != 2 || !on.isBool())
        return refused(RemoteMessage::Refusal::Malformed);
    RemoteMessage message;
    message.kind = RemoteMessage::Kind::Sound;
    message.soundOn = on.toBool();
    return message;
}

} // namespace

RemoteMessage RemoteMessage::read(QByteArrayView bytes) {
    // Tested before the copy and the parse, so neither handles more than MaxBytes.
    if (bytes.size() > MaxBytes)
        return refused(Refusal::Oversized);
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(bytes.data(), bytes.size()), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return refused(Refusal::Malformed);
    const QJsonObject object = document.object();
    const QJsonValue type = object.value(QStringLiteral("type"));
    if (!type.isString())
        return refused(Refusal::Malformed);
    if (type.toString() == QLatin1String("press"))
        return readPress(object);
    if (type.toString() == QLatin1String("view"))
        return readView(object);
    if (type.toString() == QLatin1String("sound"))
        return readSound(object);
    return refused(Refusal::UnknownType);
}

const char* RemoteMessage::refusalText(Refusal refusal) {
    switch (refusal) {
    case Refusal::Oversized:
        return "oversized";
    case Refusal::Malformed:
        return "malformed";
    case Refusal::UnknownType:
        return "unknown-type";
    case Refusal::None:
        // No default label, so a compiler can warn when a new refusal has no text here.
        break;
    }
    return "none";
}
