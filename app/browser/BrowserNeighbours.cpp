#include "app/browser/BrowserNeighbours.h"

#include "app/model/M3UPlaylistType.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"
#include "app/stb/STBPortal.h"
#include "app/vod/XTCMoviesView.h"
#include "app/vod/XTCSeriesView.h"
#include "app/xtream/XTCClient.h"
#include "app/xtream/XTCCredential.h"

#include "platform/ui/core/HostingController.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace BrowserNeighbours {

namespace {
// A placeholder screen: a centred line saying what will show here.
ui::ViewController* placeholderScreen(const QString& title, const QString& text)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::Font::preferred(ui::TextStyle::Title3));
    auto* controller = new ui::HostingController(label);
    controller->setTitle(title);
    return controller;
}
} // namespace

ui::ViewController* makeChannelPlayer(M3U::PlaylistInfo& playlistInfo, M3UIndexingStore* store)
{
    Q_UNUSED(store);
    const QString title = playlistInfo.channel() ? playlistInfo.channel()->title : QString();
    return placeholderScreen(title, title);
}

QWidget* makeGuideCard(std::optional<int> index, const QUrl& tvgURL, const M3U::Playlist& playlist,
                       const QList<M3U::Channel>& channels)
{
    Q_UNUSED(playlist);
    Q_UNUSED(channels);
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("GuideCard"));
    const ui::Palette& palette = ui::Theme::shared().palette();
    card->setStyleSheet(QStringLiteral("#GuideCard { background: %1; border-radius: 12px; }")
                            .arg(palette.secondaryFill.name(QColor::HexArgb)));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 8, 12, 8);
    auto* number = new QLabel(index ? QString::number(*index) : QString(), card);
    number->setFont(ui::Font::preferred(ui::TextStyle::Headline));
    auto* host = new QLabel(tvgURL.host().isEmpty() ? tvgURL.toString(QUrl::RemoveUserInfo) : tvgURL.host(), card);
    host->setTextFormat(Qt::PlainText);
    host->setFont(ui::Font::preferred(ui::TextStyle::Footnote));
    layout->addWidget(number);
    layout->addWidget(host);
    layout->addStretch();
    return card;
}

ui::ViewController* makeGuideScreen(const QUrl& tvgURL)
{
    return placeholderScreen(QObject::tr("Guide"), tvgURL.host());
}

ui::ViewController* makeGuideInfo(const EPG::TVG& tvg, const M3U::Playlist& playlist)
{
    Q_UNUSED(playlist);
    return placeholderScreen(QObject::tr("Guide"), tvg.url.host());
}

QWidget* makeProgramsList(const EPG::Channel& channel)
{
    auto* label = new QLabel(channel.displayName);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

ui::ViewController* makeFilms(const M3U::Playlist& playlist, FilmKind kind)
{
    const QString title = kind == FilmKind::movies ? QObject::tr("Movies") : QObject::tr("TV Series");
    if (playlist.type == M3U::PlaylistType::xtc) {
        const auto credential = XTC::Credential::fromPlaylist(playlist);
        if (!credential)
            return nullptr;
        QWidget* films = kind == FilmKind::movies ? static_cast<QWidget*>(new XTCMoviesView(XTC::Client(*credential)))
                                                  : new XTCSeriesView(XTC::Client(*credential));
        auto* controller = new ui::HostingController(films);
        controller->setTitle(title);
        return controller;
    }
    if (playlist.type == M3U::PlaylistType::stb) {
        if (!STB::Portal::fromPlaylist(playlist))
            return nullptr;
        return placeholderScreen(title, title);
    }
    return nullptr;
}

ui::ViewController* makeSettings()
{
    return placeholderScreen(QObject::tr("Settings"), QObject::tr("Settings"));
}

QWidget* makeEmptyState()
{
    auto* label = new QLabel(QObject::tr("No Playlists"));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(ui::Font::preferred(ui::TextStyle::Title2));
    return label;
}

} // namespace BrowserNeighbours
