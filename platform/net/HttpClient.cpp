#include "platform/net/HttpClient.h"

#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThreadStorage>
#include <QTimer>

#include <algorithm>

#include <memory>

namespace platform::net {

namespace {

// What Qt may hold of a body before we read it. Reading is synchronous with the sink, so a sink
// that lags (hashing, writing a file) holds the server back instead of filling memory. Each read
// copies on the GUI thread, where the body's fresh pages also fault in: a few hundred KiB keep a
// turn of the event loop to a millisecond or two, where megabytes took tens of milliseconds.
constexpr qint64 readBufferBytes = 256 * 1024;

// Qt reports a status of 400 or more as a reply error of its own; those are the caller's to
// judge. Any other error of a reply that has a status (a body that failed to decompress, a
// connection lost mid-body) means the body is not what the server sent.
bool isStatusOnlyError(QNetworkReply::NetworkError error, int status)
{
    if (status < 400)
        return false;
    return (error > QNetworkReply::UnknownProxyError && error <= QNetworkReply::UnknownContentError
            && error != QNetworkReply::ContentReSendError)
        || error == QNetworkReply::ProtocolInvalidOperationError
        || error == QNetworkReply::ProxyAuthenticationRequiredError
        || (error > QNetworkReply::ProtocolFailure && error <= QNetworkReply::UnknownServerError);
}

// Aborting from inside readyRead would emit finished, and so resume the coroutine, in the
// middle of this handler: the abort is queued instead and later chunks are ignored.
void abortLater(QNetworkReply* reply)
{
    QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

} // namespace

// What a request's coroutine keeps while the reply arrives. Types held across a suspension need
// linkage: a frame that holds a type of an anonymous namespace or a local type warns when the
// source is compiled in a batch.
namespace detail {
struct HttpProgress {
    HttpResponse response;
    bool tooLarge = false;
    bool sinkStopped = false;
    bool pastDeadline = false;
    bool stopping() const { return tooLarge || sinkStopped || pastDeadline; }
};
} // namespace detail

QByteArray HttpResponse::header(QByteArrayView name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

HttpError::HttpError(Kind kind, const QString& message)
    : std::runtime_error(message.toStdString()), kind_(kind)
{
}

HttpClient::HttpClient(QNetworkAccessManager* manager)
    : manager_(manager ? manager : threadManager())
{
}

QNetworkAccessManager* HttpClient::threadManager()
{
    static QThreadStorage<QNetworkAccessManager*> managers;
    if (!managers.hasLocalData()) {
        auto* manager = new QNetworkAccessManager();
        manager->setCookieJar(nullptr);
        managers.setLocalData(manager);
    }
    return managers.localData();
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request) const
{
    return run(std::move(request), nullptr);
}

QCoro::Task<HttpResponse> HttpClient::stream(HttpRequest request, Sink sink) const
{
    return run(std::move(request), std::move(sink));
}

QCoro::Task<HttpResponse> HttpClient::run(HttpRequest request, Sink sink) const
{
    const QString shown = redactedUrl(request.url);
    const QString scheme = request.url.scheme().toLower();
    if (!request.allowNonHttp && scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        throw HttpError(HttpError::Kind::UnsupportedScheme, QStringLiteral("Unsupported address: %1").arg(shown));
    if (!manager_)
        throw HttpError(HttpError::Kind::Network, QStringLiteral("No network access for %1").arg(shown));

    QNetworkRequest netRequest(request.url);
    netRequest.setTransferTimeout(static_cast<int>(request.timeout.count()));
    netRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    netRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    netRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    netRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                            request.followRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                    : QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : request.headers)
        netRequest.setRawHeader(name, value);

    // Without a body the request starts at once, and the read buffer below reaches Qt's
    // transfer thread; with an outgoing body the start is deferred and a bounded read buffer
    // can stall the reply for good (Qt 6.4), so only body-less requests get one. Requests with a
    // body are API calls with small answers, still held to maxBodyBytes.
    const bool hasBody = request.bodyDevice || !request.body.isEmpty();
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        request.bodyDevice ? manager_->sendCustomRequest(netRequest, request.method, request.bodyDevice.get())
        : hasBody          ? manager_->sendCustomRequest(netRequest, request.method, request.body)
                           : manager_->sendCustomRequest(netRequest, request.method),
        [](QNetworkReply* r) { r->deleteLater(); });

    // Read as bytes arrive so the cap holds before the whole body is in memory.
    auto progress = std::make_shared<detail::HttpProgress>();
    QNetworkReply* raw = reply.get();
    if (!hasBody)
        raw->setReadBufferSize(readBufferBytes);
    // The timer goes with the reply.
    QTimer::singleShot(request.deadline, raw, [progress, raw] {
        if (progress->stopping())
            return;
        progress->pastDeadline = true;
        abortLater(raw);
    });
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, progress, sink, cap = request.maxBodyBytes] {
        if (progress->stopping()) {
            raw->readAll();
            return;
        }
        const qint64 available = raw->bytesAvailable();
        progress->response.bodyBytes += available;
        if (cap >= 0 && progress->response.bodyBytes > cap) {
            progress->tooLarge = true;
            abortLater(raw);
            return;
        }
        if (sink) {
            if (!sink(raw->read(available))) {
                progress->sinkStopped = true;
                abortLater(raw);
            }
            return;
        }
        // Read straight into the body, sized once from the announced length: a large download
        // is neither copied through a chunk nor moved as the body grows, on the GUI thread. Only
        // a length within the cap is believed.
        QByteArray& body = progress->response.body;
        if (body.isEmpty()) {
            const qint64 announced = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            if (announced > 0 && cap >= 0 && announced <= cap)
                body.reserve(announced);
        }
        const qsizetype before = body.size();
        body.resize(before + available);
        const qint64 read = raw->read(body.data() + before, available);
        body.resize(before + std::max<qint64>(read, 0));
    });

    if (!raw->isFinished()) {
        auto finished = qCoro(raw, &QNetworkReply::finished);
        co_await finished;
    }
    if (!progress->stopping() && raw->bytesAvailable() > 0)
        Q_EMIT raw->readyRead();

    if (progress->pastDeadline)
        throw HttpError(HttpError::Kind::Timeout, QStringLiteral("The request to %1 took longer than %2 seconds")
                                                      .arg(shown)
                                                      .arg(QString::number(request.deadline.count() / 1000.0)));
    if (progress->tooLarge)
        throw HttpError(HttpError::Kind::TooLarge,
                        QStringLiteral("The answer from %1 is larger than %2 bytes").arg(shown).arg(request.maxBodyBytes));
    if (progress->sinkStopped)
        throw HttpError(HttpError::Kind::Cancelled, QStringLiteral("The download from %1 was stopped").arg(shown));

    HttpResponse response = std::move(progress->response);
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        switch (raw->error()) {
        case QNetworkReply::TimeoutError:
        case QNetworkReply::OperationCanceledError:
            throw HttpError(HttpError::Kind::Timeout, QStringLiteral("The request to %1 timed out").arg(shown));
        default:
            throw HttpError(HttpError::Kind::Network,
                            QStringLiteral("The request to %1 failed (network error %2)").arg(shown).arg(int(raw->error())));
        }
    }
    if (raw->error() == QNetworkReply::TimeoutError || raw->error() == QNetworkReply::OperationCanceledError)
        throw HttpError(HttpError::Kind::Timeout, QStringLiteral("The request to %1 timed out").arg(shown));
    if (raw->error() != QNetworkReply::NoError && !isStatusOnlyError(raw->error(), status.toInt()))
        throw HttpError(HttpError::Kind::Network,
                        QStringLiteral("The transfer from %1 failed (network error %2)").arg(shown).arg(int(raw->error())));
    response.status = status.toInt();
    response.headers = raw->rawHeaderPairs();
    response.finalUrl = raw->url();
    co_return response;
}

} // namespace platform::net
