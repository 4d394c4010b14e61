#pragma once

#include "platform/net/RedactedText.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

class QIODevice;
class QNetworkAccessManager;

namespace platform::net {

struct HttpRequest {
    QUrl url;
    QByteArray method = "GET";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Read as the request goes out, in place of `body`; kept alive until the request ends. It
    // must be open for reading at the first byte to send and not sequential (Qt would buffer a
    // sequential one whole).
    std::shared_ptr<QIODevice> bodyDevice;
    std::chrono::milliseconds timeout{30000}; // transfer time-out: no byte for this long fails
    // The whole request, first byte to last, ends here with a Timeout: a server that sends a
    // byte now and then never holds a download open for good. See requestDeadline().
    std::chrono::milliseconds deadline{std::chrono::minutes(10)};
    qint64 maxBodyBytes = 64LL * 1024 * 1024;  // a longer body fails with TooLarge
    bool followRedirects = true;
    // Only http and https unless the caller opts in (a picked local file is read as a file).
    bool allowNonHttp = false;
};

struct HttpResponse {
    int status = 0;
    QByteArray body; // empty when the body went to a sink
    QList<QPair<QByteArray, QByteArray>> headers;
    QUrl finalUrl;
    qint64 bodyBytes = 0; // bytes received, whether kept or streamed

    bool isSuccess() const { return status >= 200 && status < 300; }
    // The first header of that name, compared without case; empty when absent.
    QByteArray header(QByteArrayView name) const;
};

// A transport failure: no HTTP answer at all, or one we refused to read. Callers decide what a
// non-2xx status means; this is only for when there is no status to look at.
class HttpError : public std::runtime_error {
public:
    enum class Kind { UnsupportedScheme, Timeout, TooLarge, Network, Cancelled };
    HttpError(Kind kind, const QString& message);
    Kind kind() const { return kind_; }
    // Safe to log or show: built from the redacted URL, never from Qt's errorString().
    QString message() const { return QString::fromUtf8(what()); }

private:
    Kind kind_;
};

// Fetches over QNetworkAccessManager on the calling thread's event loop, without disk cache or
// cookies. One manager per thread is shared by default; pass one to use another.
class HttpClient {
public:
    explicit HttpClient(QNetworkAccessManager* manager = nullptr);

    // The whole body in memory (capped by maxBodyBytes). Throws HttpError on transport failure.
    QCoro::Task<HttpResponse> send(HttpRequest request) const;

    // Streams the body to `sink` as it arrives; a sink that returns false aborts the transfer
    // (HttpError::Cancelled). The response's body stays empty. Throws HttpError.
    using Sink = std::function<bool(QByteArrayView chunk)>;
    QCoro::Task<HttpResponse> stream(HttpRequest request, Sink sink) const;

    static QNetworkAccessManager* threadManager();

private:
    QCoro::Task<HttpResponse> run(HttpRequest request, Sink sink) const;
    QPointer<QNetworkAccessManager> manager_;
};

} // namespace platform::net
