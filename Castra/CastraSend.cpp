/*
 * Plays a channel on the TV by way of its companion. playOnTV asks what plays there and then
 * sends, tells the user, or asks before replacing; both sending paths go through sendPlayback,
 * which starts the send coroutine under an error handler that shows an alert. send resolves the
 * stream address, builds the record with castraPlayback, posts it, and turns each kind of failure
 * into one exception with a readable text.
 */
#include "Castra/CastraSend.h"

#include "Castra/CastraJson.h"
#include "app/model/AttributeKeys.h"
#include "app/playback/ChannelPlayback.h"
#include "app/stb/STBLinkResolver.h"
#include "platform/errors/ErrorHandle.h"
#include "platform/net/RedactedText.h"
#include "platform/ui/images/RemoteImageView.h"
#include "platform/ui/layout/AnchorLayout.h"
#include "platform/ui/presentation/AlertController.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>

#include <stdexcept>

namespace {

// Free functions have no QObject::tr, so the translation context is named here.
QString tr(const char* text)
{
    return QCoreApplication::translate("Castra", text);
}

// Room the message leaves under its text for the logo drawn over it.
const QString logoRoom = QStringLiteral("\n\n\n\n\n");

// The parameters are taken by value because the coroutine goes on after its caller has returned;
// references could dangle at the first co_await.
QCoro::Task<> send(CastraClient client, M3U::Channel channel, M3U::Playlist playlist, std::optional<QString> userAgent,
                   std::optional<QString> referrer)
{
    std::optional<QString> failure;
    try {
        QCoro::Task<M3U::Channel> resolving = STB::resolveStreamURL(channel, playlist);
        const M3U::Channel resolved = co_await resolving;
        const CastraPlayback playback = castraPlayback(resolved, playlist, std::move(userAgent), std::move(referrer));
        QCoro::Task<std::optional<platform::net::HttpResponse>> posting = client.post(Castra::Path::castra, playback);
        const std::optional<platform::net::HttpResponse> answer = co_await posting;
        if (!answer)
            failure = tr("The TV did not answer.");
        else if (!answer->isSuccess())
            failure = tr("The TV answered with status %1.").arg(answer->status);
    } catch (...) {
        // Portal errors can quote the portal's address with its account in it.
        failure = platform::net::redactedUrlsInText(platform::ErrorHandle::describe(std::current_exception()));
    }
    // Thrown outside the try, so the catch above does not take it up again. An answer with status
    // 503 ends here as "The TV answered with status 503."
    if (failure)
        throw std::runtime_error(failure->toStdString());
}

} // namespace

std::optional<QString> castraUserAgent(const M3U::Channel& channel)
{
    return M3U::channelHeaders(channel).userAgent;
}

CastraPlayback castraPlayback(const M3U::Channel& channel, const M3U::Playlist& playlist,
                              std::optional<QString> userAgent, std::optional<QString> referrer)
{
    CastraChannel sent;
    sent.title = channel.title;
    sent.urlString = channel.urlString;
    // A logo text that url() refuses is left out: this link's decoding rejects a whole record over
    // one bad URL, and a channel can play without its logo.
    if (auto logo = channel.attributes.find(M3U::AttributeKey::tvgLogo))
        sent.tvgLogoURL = CastraJson::url(*logo);
    sent.userAgent = std::move(userAgent);
    sent.referrer = std::move(referrer);
    return {CastraPlaylist{playlist.title, playlist.url}, sent};
}

void sendPlayback(const M3U::Channel& channel, const CastraClient& client, const M3U::Playlist& playlist)
{
    // The headers are read from the channel as stored, before send() resolves its address.
    M3U::ChannelHeaders headers = M3U::channelHeaders(channel);
    std::optional<QString> userAgent = std::move(headers.userAgent);
    std::optional<QString> referrer = std::move(headers.referrer);
    // The lambda captures copies, and send() copies them again into its own frame, so nothing
    // depends on the caller's references once this function returns.
    platform::ErrorHandle::perform(tr("The channel could not be sent to the TV"), platform::ErrorPolicy::alert(),
                                   [=]() { return send(client, channel, playlist, userAgent, referrer); });
}

ui::AlertController* makeReplaceAlert(const CastraChannel& playing, std::function<void()> replace)
{
    QString message = tr("A channel named '%1' is playing currently on the TV").arg(playing.title);
    // The line breaks are added only when there is a logo to fill them; otherwise the alert would
    // show an empty gap.
    if (playing.tvgLogoURL)
        message += logoRoom;
    auto* alert = new ui::AlertController(tr("Replace Channel?"), message);
    alert->addAction({tr("Cancel"), ui::AlertController::Action::Role::Cancel, {}});
    alert->addAction({tr("Replace"), ui::AlertController::Action::Role::Destructive, std::move(replace)});
    if (playing.tvgLogoURL) {
        auto* logo = new ui::RemoteImageView(alert);
        logo->setObjectName(QStringLiteral("castraLogo"));
        logo->setContentMode(ui::RemoteImageView::ContentMode::AspectFit);
        logo->setUrl(*playing.tvgLogoURL);
        // In the room the line breaks leave at the foot of the message. (Placed from the alert's
        // bottom it would cover our alert's buttons, which stack instead of sharing one row.)
        ui::anchor(logo, alert, {ui::AnchorEdge::CenterX}, ui::AnchorSize{220, 80}, nullptr, nullptr, alert->messageLabel());
        ui::pin(logo, alert, ui::EdgeInsets{{{ui::Edge::Bottom, 0}}}, nullptr, nullptr, alert->messageLabel());
    }
    return alert;
}

QCoro::Task<> playOnTV(CastraClient client, M3U::Channel channel, M3U::Playlist playlist, ui::ViewController* presenter)
{
    // The presenter can be destroyed while the companion is being asked; the guard then reads as
    // null where the raw pointer would dangle.
    QPointer<ui::ViewController> guard(presenter);
    std::optional<CastraPlayback> playing;
    try {
        QCoro::Task<CastraPlayback> asking = client.get<CastraPlayback>(Castra::Path::playback);
        playing = co_await asking;
    } catch (...) {
        // No companion there, nothing playing (its 404) or an answer we cannot read: send.
    }
    // Empty after any failure above, so an unreachable companion leads to a send attempt, whose
    // own alert then tells the user what went wrong.
    if (!playing) {
        sendPlayback(channel, client, playlist);
        co_return;
    }
    // The stored address: a portal channel's fresh link differs on every request.
    if (playing->channel.urlString == channel.urlString) {
        platform::Utility::handle(tr("The same channel is already playing on the TV"), std::nullopt,
                                  platform::ErrorPolicy::alert());
        co_return;
    }
    // With the presenter gone there is nobody to ask, so the playing channel is left alone and
    // nothing is sent.
    if (!guard)
        co_return;
    // The alert is answered after this coroutine has ended, so its action holds copies of the
    // client, channel and playlist.
    guard->present(makeReplaceAlert(playing->channel, [client, channel, playlist] { sendPlayback(channel, client, playlist); }));
}
