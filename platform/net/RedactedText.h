#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace platform::net {

// A URL that is safe to log, show or put in a notification: no user info, the value of every
// query item replaced by "***" (portal URLs carry user names, passwords and MACs there), and
// every path segment that is a known credential (see rememberCredentials) or one of `secrets`
// replaced by "***" (an Xtream stream address is ".../live/<user>/<password>/<id>.ts").
QString redactedUrl(const QUrl& url, const QStringList& secrets = {});

// The text with every absolute URL in it ("scheme://…" up to a blank or a quote) replaced by its
// redactedUrl() form, for free text such as a playlist line that goes to a log.
QString redactedUrlsInText(const QString& text, const QStringList& secrets = {});

// The credentials an account's address carries where redaction may meet them again in other
// addresses: its user name and password, and the values of its "username", "password", "mac"
// and "token" query items.
QStringList credentialsIn(const QUrl& accountURL);

// Makes every later redaction in this process hide these values (empty ones are ignored). An
// account's client calls this with its credentials, so addresses logged far from it (the
// player's, for one) lose them too.
void rememberCredentials(const QStringList& secrets);

} // namespace platform::net
