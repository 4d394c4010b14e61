#include "platform/net/HttpClient.h"

#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThreadStorage>
#include <QUrlQuery>

#include <memory>

namespace platform::net {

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

    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        manager_->sendCustomRequest(netRequest, request.method, request.body),
        [](QNetworkReply* r) { r->deleteLater(); });

    // Read as bytes arrive so the cap holds before the whole body is in memory.
    struct Progress { HttpResponse response; bool tooLarge = false; bool sinkStopped = false; };
    auto progress = std::make_shared<Progress>();
    QNetworkReply* raw = reply.get();
    // Aborting from inside readyRead would emit finished, and so resume the coroutine, in the
    // middle of this handler: the abort is queued instead and later chunks are ignored.
    auto stop = [raw] { QMetaObject::invokeMethod(raw, &QNetworkReply::abort, Qt::QueuedConnection); };
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, progress, sink, stop, cap = request.maxBodyBytes] {
        if (progress->tooLarge || progress->sinkStopped) {
            raw->readAll();
            return;
        }
        const QByteArray chunk = raw->readAll();
        progress->response.bodyBytes += chunk.size();
        if (cap >= 0 && progress->response.bodyBytes > cap) {
            progress->tooLarge = true;
            stop();
            return;
        }
        if (sink) {
            if (!sink(chunk)) {
                progress->sinkStopped = true;
                stop();
            }
        } else {
            progress->response.body.append(chunk);
        }
    });

    // Awaited through a named task: g++ 12 destroys a temporary inside co_await twice.
    if (!raw->isFinished()) {
        auto finished = qCoro(raw, &QNetworkReply::finished);
        co_await finished;
    }
    if (!progress->tooLarge && !progress->sinkStopped && raw->bytesAvailable() > 0)
        Q_EMIT raw->readyRead();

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
    if (raw->error() != QNetworkReply::NoError && raw->error() < QNetworkReply::ContentAccessDenied)
        throw HttpError(HttpError::Kind::Network,
                        QStringLiteral("The request to %1 failed (network error %2)").arg(shown).arg(int(raw->error())));
    response.status = status.toInt();
    response.headers = raw->rawHeaderPairs();
    response.finalUrl = raw->url();
    co_return response;
}

QString redactedUrl(const QUrl& url)
{
    QUrl shown = url.adjusted(QUrl::RemoveUserInfo);
    if (shown.hasQuery()) {
        QUrlQuery query(shown);
        auto items = query.queryItems(QUrl::FullyEncoded);
        for (auto& item : items)
            item.second = QStringLiteral("***");
        query.setQueryItems(items);
        shown.setQuery(query);
    }
    return shown.toString(QUrl::FullyEncoded);
}

} // namespace platform::net
