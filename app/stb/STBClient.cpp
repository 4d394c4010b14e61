#include "app/stb/STBClient.h"

#include "app/stb/STBError.h"
#include "app/stb/STBGenre.h"
#include "app/stb/STBProfile.h"
#include "app/stb/STBToken.h"

#include "platform/net/QueryEncoder.h"
#include "platform/net/RequestDeadline.h"

#include <QTimer>

namespace STB {

// Callers that find a handshake under way park here and are resumed, from the event loop, once
// it has ended; they then read the outcome it left.
struct Client::PendingHandshake {
    std::vector<std::coroutine_handle<>> waiting;
    std::optional<Session> session;
    std::exception_ptr error;
};

class Client::HandshakeWait {
public:
    explicit HandshakeWait(std::shared_ptr<PendingHandshake> pending) : pending_(std::move(pending)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) { pending_->waiting.push_back(handle); }
    void await_resume() const noexcept {}

private:
    std::shared_ptr<PendingHandshake> pending_;
};

namespace {

bool hasControlCharacter(QByteArrayView bytes)
{
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            return true;
    }
    return false;
}

} // namespace

std::shared_ptr<Client> Client::create(Portal portal)
{
    return std::shared_ptr<Client>(new Client(std::move(portal)));
}

Client::Client(Portal portal)
    : portal_(std::move(portal))
{
    platform::net::rememberCredentials({portal_.mac});
}

std::optional<Session> Client::session() const
{
    std::lock_guard lock(sessionMutex_);
    return session_;
}

void Client::storeSession(const Session& session)
{
    std::lock_guard lock(sessionMutex_);
    session_ = session;
}

platform::net::HttpRequest Client::urlRequest(Parameters parameters, const QString& action,
                                              const std::optional<Session>& session) const
{
    const QUrl& address = portal_.addressURL;
    if (!address.isValid() || address.isEmpty() || address.isRelative())
        throw STBError(STBError::Kind::brokenEndpoint);
    if (!Portal::isValidMac(portal_.mac))
        throw STBError(STBError::Kind::invalidMac);

    // A later value for a name replaces an earlier one, so "action" is always the request's own.
    parameters.removeIf([](const auto& item) { return item.first == Protocol::Item::action; });
    parameters.append({Protocol::Item::action, action});

    using platform::net::QueryEncoder;
    const QUrl url = QueryEncoder::withQueryItems(QueryEncoder::appendingPathSegment(address, QString(Protocol::script)), parameters);
    if (!url.isValid())
        throw STBError(STBError::Kind::brokenEndpoint);

    platform::net::HttpRequest request;
    request.url = url;
    request.timeout = timeout_;
    request.deadline = platform::net::requestDeadline(platform::net::ClientKind::portal);
    request.headers.append({QByteArray(Protocol::Header::cookie), Protocol::Header::macCookiePrefix + portal_.mac.toUtf8()});
    request.headers.append({QByteArray(Protocol::Header::userAgent), QByteArray(Protocol::Header::userAgentValue)});
    if (session) {
        if (hasControlCharacter(session->authorization))
            throw STBError(STBError::Kind::invalidSession);
        request.headers.append({QByteArray(Protocol::Header::authorization), session->authorization});
    }
    return request;
}

QCoro::Task<platform::net::HttpResponse> Client::fetch(platform::net::HttpRequest request) const
{
    platform::net::HttpClient http;
    auto sending = http.send(std::move(request));
    auto response = co_await sending;
    co_return response;
}

QCoro::Task<Session> Client::handshake() const
{
    auto self = shared_from_this();
    auto sending = self->send(Handshake{}, std::nullopt);
    const Token token = co_await sending;
    const QByteArray tokenBytes = token.token.toUtf8();
    // A token is echoed into a header: one that could break out of it yields no session, and
    // one longer than servers take in a header would only fail every later request obscurely.
    if (tokenBytes.size() > maxTokenBytes)
        throw STBError(STBError::Kind::tokenTooLarge);
    if (hasControlCharacter(tokenBytes))
        throw STBError(STBError::Kind::invalidSession);
    platform::net::rememberCredentials({token.token});
    co_return Session{Protocol::Header::bearerPrefix + tokenBytes};
}

QCoro::Task<Session> Client::ensureSession()
{
    auto self = shared_from_this();
    if (auto held = session())
        co_return *held;

    if (pending_) {
        auto joined = pending_;
        HandshakeWait wait(joined);
        co_await wait;
        if (joined->error)
            std::rethrow_exception(joined->error);
        if (!joined->session)
            throw STBError(STBError::Kind::invalidSession);
        // A copy: QCoro moves from an lvalue given to co_return, and others still read this one.
        co_return Session(*joined->session);
    }

    auto started = std::make_shared<PendingHandshake>();
    pending_ = started;
    try {
        auto shaking = handshake();
        started->session = co_await shaking;
        storeSession(*started->session);
    } catch (...) {
        started->error = std::current_exception();
    }
    pending_.reset();
    // Resumed from the event loop rather than from inside this frame, so each waiter runs on a
    // clean stack after this call has moved on.
    for (auto handle : started->waiting)
        QTimer::singleShot(0, [handle] { handle.resume(); });
    started->waiting.clear();

    if (started->error)
        std::rethrow_exception(started->error);
    if (!started->session)
        throw STBError(STBError::Kind::invalidSession);
    co_return Session(*started->session);
}

QCoro::Task<QList<Genre>> Client::genres(STBType type)
{
    return request(GetGenres(type));
}

QCoro::Task<Profile> Client::profile(Session session) const
{
    return send(GetProfile{}, std::optional<Session>(std::move(session)));
}

QCoro::Task<AllChannelsReply> Client::allChannels(Session session) const
{
    auto self = shared_from_this();
    AllChannelsReply reply;
    auto fetching = self->fetch(urlRequest(Itv::GetAllChannels{}, session));
    reply.response = co_await fetching;
    reply.body = reply.response.body;
    auto decoding = decodeReplyOffThread<OrderedList<Channel>>(reply.body);
    reply.list = co_await decoding;
    co_return reply;
}

} // namespace STB
