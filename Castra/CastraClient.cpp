#include "Castra/CastraClient.h"

#include "Castra/CastraError.h"
#include "Castra/MultipartForm.h"
#include "platform/net/RequestDeadline.h"

#include <QTemporaryFile>

#include <algorithm>

namespace {

constexpr qint64 largeFormBytes = 10'000'000;

} // namespace

std::optional<QUrl> CastraClient::url(Castra::Path path) const
{
    QUrl url(address_.baseURLString() + Castra::pathText(path), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

platform::net::HttpRequest CastraClient::request(QUrl url, QByteArray method) const
{
    platform::net::HttpRequest request;
    request.url = std::move(url);
    request.method = std::move(method);
    request.timeout = options_.timeout;
    request.deadline = options_.deadline;
    request.maxBodyBytes = options_.maxReplyBytes;
    request.followRedirects = false; // the companion's answer is the companion's, never another host's
    return request;
}

QCoro::Task<std::optional<platform::net::HttpResponse>> CastraClient::postForm(Castra::Path path, QByteArray json,
                                                                               QIODevice* data) const
{
    const std::optional<QUrl> target = url(path);
    if (!target)
        co_return std::nullopt;
    MultipartForm form;
    form.addField(QStringLiteral("body"), json);
    if (data)
        form.addField(QStringLiteral("data"), data);
    platform::net::HttpRequest post = request(*target, "POST");
    // A playlist file may be large and the network slow: it gets a playlist transfer's time.
    if (data)
        post.deadline = std::max(post.deadline, platform::net::requestDeadline(platform::net::ClientKind::playlist));
    post.headers.append({"Content-Type", form.contentType()});
    // A large form goes through a private file, read as it is sent, so a playlist never sits
    // whole in memory; the file goes when the post ends.
    if (form.size() > largeFormBytes) {
        auto file = std::make_shared<QTemporaryFile>();
        if (!file->open() || !form.write(*file) || !file->flush() || !file->seek(0))
            co_return std::nullopt;
        post.bodyDevice = std::move(file);
    } else {
        post.body = form.body();
    }
    try {
        QCoro::Task<platform::net::HttpResponse> send = platform::net::HttpClient().send(std::move(post));
        co_return co_await send;
    } catch (const platform::net::HttpError&) {
        co_return std::nullopt;
    }
}

QCoro::Task<QByteArray> CastraClient::getBody(Castra::Path path) const
{
    const std::optional<QUrl> target = url(path);
    if (!target)
        throw CastraError(CastraError::Code::badEndpoint);
    QCoro::Task<platform::net::HttpResponse> send = platform::net::HttpClient().send(request(*target, "GET"));
    platform::net::HttpResponse response = co_await send;
    co_return std::move(response.body);
}
