#pragma once

#include "app/xtream/XTCStreamType.h"

#include <QList>
#include <QString>

#include <stdexcept>

namespace XTC {

// The failures the Xtream client raises itself, each with a fixed message shown to the user.
class XTCError : public std::runtime_error {
public:
    enum class Kind { cannotGetCategories, invalidServer, brokenEndpoint, refusedCredentials };

    // "Can not get categories " and the raw values of the failed kinds joined with ", ".
    static XTCError cannotGetCategories(QList<StreamType> failed);
    // "Invalid server": a stored Xtream playlist gives no account.
    static XTCError invalidServer();
    // "Broken Endpoint": the server address with "player_api.php" gives no usable URL.
    static XTCError brokenEndpoint();
    // "The server refused this user name or password.": a reply that is no answer to the request
    // but the account object of a refused account ("user_info" with "auth" 0).
    static XTCError refusedCredentials();

    Kind kind() const { return kind_; }
    QString message() const { return QString::fromUtf8(what()); }
    // The kinds whose category list failed (cannotGetCategories only), in the order live, movie, series.
    const QList<StreamType>& failedKinds() const { return failed_; }

private:
    XTCError(Kind kind, const QString& message, QList<StreamType> failed = {});
    Kind kind_;
    QList<StreamType> failed_;
};

} // namespace XTC
