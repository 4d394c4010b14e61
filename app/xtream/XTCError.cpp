/*
 * Builds the client's own errors, each factory tying a kind to its text, and recognises a refused
 * account's reply, which decodeReply checks for only after a body has failed to decode.
 */
#include "app/xtream/XTCError.h"

#include "app/xtream/XTCReplyDecoding.h"
#include "platform/json/Document.h"
#include "platform/json/Value.h"

#include <QStringList>

namespace XTC {

XTCError::XTCError(Kind kind, const QString& message, QList<StreamType> failed)
    : std::runtime_error(message.toStdString()), kind_(kind), failed_(std::move(failed))
{
}

XTCError XTCError::cannotGetCategories(QList<StreamType> failed)
{
    QStringList raw;
    for (StreamType type : failed)
        raw.append(rawValue(type));
    // The text comes from raw, not from failed, so moving the list away in the same call cannot
    // empty the message.
    return XTCError(Kind::cannotGetCategories, QStringLiteral("Can not get categories ") + raw.join(QStringLiteral(", ")),
                    std::move(failed));
}

XTCError XTCError::invalidServer()
{
    return XTCError(Kind::invalidServer, QStringLiteral("Invalid server"));
}

XTCError XTCError::brokenEndpoint()
{
    return XTCError(Kind::brokenEndpoint, QStringLiteral("Broken Endpoint"));
}

bool detail::isRefusedAccount(const QByteArray& body)
{
    try {
        const auto document = platform::json::Document::parse(body);
        const platform::json::Object reply(document.root(platform::json::KeyDecoding::UseKeys));
        const auto account = reply.optional(u"user_info");
        if (!account)
            return false;
        const auto auth = platform::json::Object(*account).optional(u"auth");
        // {"user_info":{"auth":0}} gives true; auth 1 or no auth at all gives false.
        return auth && auth->toWholeNumber() == 0;
    } catch (const platform::json::DecodingError&) {
        // Swallowed here so that decodeReply can rethrow its own first error.
        return false;
    }
}

XTCError XTCError::refusedCredentials()
{
    return XTCError(Kind::refusedCredentials, QStringLiteral("The server refused this user name or password."));
}

} // namespace XTC
