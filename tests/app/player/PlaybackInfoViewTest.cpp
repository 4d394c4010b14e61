// The information pane: its cards from the player's tracks, the channel card's links, the bit-rate
// refresh, and an audio switch that reaches a real headless engine.
#include "app/player/PanelTopBar.h"
#include "app/player/PlaybackInfoView.h"

#include "app/storage/loaded/M3UPlaylistInfo.h"
#include "app/ui/IFSection.h"
#include "app/ui/URLCopyButton.h"

#include "Orvane/engine/MPVNames.h"
#include "Orvane/model/PlaybackInfo.h"
#include "Orvane/player/MPVPlayer.h"
#include "Orvane/player/PlayctrlInfo.h"

#include "platform/ui/theme/Animation.h"

#include "tests/Orvane/player/PlayerTestSupport.h"
#include "tests/app/player/PlayerPanelFixture.h"
#include "tests/support/MediaFixtures.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace playertest;
using orvane::MPVTrack;

namespace {

orvane::MPVTrackRef track(int64_t id, MPVTrack::TrackType type, bool isDefault, bool isSelected)
{
    return std::make_shared<MPVTrack>(id, type, isDefault, false, isSelected, false);
}

QStringList cardTitles(const QWidget& pane)
{
    QStringList titles;
    for (auto* card : pane.findChildren<IFSection*>(QStringLiteral("trackCard")))
        titles << card->header()->text();
    return titles;
}

class PlaybackInfoViewTest : public testsupport::TempHomeTest {
protected:
    PlaybackInfoViewTest()
    {
        M3U::Channel channel = playertest::channel(6, "News", "World");
        channel.urlString = "http://mia:secret@127.0.0.1:9/a.ts#http://127.0.0.1:9/b.m3u8?username=mia&password=secret"
                            "#HD@http://127.0.0.1:9/live/mia/secret/7.ts";
        info = std::make_unique<M3U::PlaylistInfo>(M3U::Playlist{}, QList<M3U::Channel>{channel}, QList<M3U::Recent>{});
        info->setChannel(channel);
    }
    ui::AnimationsDisabled still;
    std::unique_ptr<M3U::PlaylistInfo> info;
    orvane::PlaybackInfo playback;
    orvane::PlayctrlInfo control;
};

} // namespace

TEST_F(PlaybackInfoViewTest, CardsFollowTheTracksAndTheChannelsLinksHideCredentials)
{
    auto german = track(2, MPVTrack::TrackType::audio, true, false);
    playback.setVideoTracks({track(1, MPVTrack::TrackType::video, false, true)});
    playback.setAudioTracks({track(1, MPVTrack::TrackType::audio, false, true), german});
    auto untitledSub = track(3, MPVTrack::TrackType::sub, false, false);
    untitledSub->lang = "eng";
    playback.setSubTracks({track(2, MPVTrack::TrackType::sub, false, false), untitledSub}); // the first has no language
    playback.setState(orvane::PlaybackState::starting);
    PlaybackInfoView pane(*info, playback, control);
    pane.resize(400, 900);
    pane.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(pane.page(), nullptr) << "closed, the pane builds nothing";
    control.setShowPlayback(true);
    ASSERT_TRUE(waitFor([&] { return cardTitles(pane).size() == 4; }));
    EXPECT_EQ(cardTitles(pane), QStringList({"Video 1", "Audio 1", "Audio 2", "Subtitle 3"}));
    EXPECT_EQ(pane.findChildren<QWidget*>(QStringLiteral("loadingCard")).size(), 1);

    auto* card = pane.findChild<IFSection*>(QStringLiteral("channelCard"));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("channelNumber"))->text(), "007");
    QStringList links;
    for (auto* text : card->findChildren<QLabel*>(QStringLiteral("linkText")))
        links << text->text();
    ASSERT_EQ(links.size(), 3);
    for (const QString& link : links)
        EXPECT_FALSE(link.contains("secret") || link.contains("mia")) << link.toStdString();
    EXPECT_EQ(card->findChildren<QWidget*>(QStringLiteral("divider")).size(), 3) << "under the title, then between the links";
    const auto copies = card->findChildren<URLCopyButton*>();
    ASSERT_EQ(copies.size(), 3);
    EXPECT_EQ(copies[0]->url(), QUrl("http://mia:secret@127.0.0.1:9/a.ts")) << "the copy is the whole link";

    // Only the unselected audio track with a flag offers the switch.
    const auto switches = pane.findChildren<QAbstractButton*>(QStringLiteral("audioSwitch"));
    ASSERT_EQ(switches.size(), 1);
    EXPECT_EQ(switches[0]->text(), "Default");
    QTest::mouseClick(switches[0], Qt::LeftButton);
    EXPECT_EQ(control.audioTrack(), german);

    playback.setState(orvane::PlaybackState::playing);
    ASSERT_TRUE(waitFor([&] { return pane.findChildren<QWidget*>(QStringLiteral("loadingCard")).isEmpty(); }));

    // The back arrow closes the pane; the refresh runs only while it is open.
    control.setShowPlayback(true);
    EXPECT_TRUE(pane.isRefreshing());
    QTest::mouseClick(pane.topBar()->backButton(), Qt::LeftButton);
    EXPECT_FALSE(control.showPlayback());
    EXPECT_FALSE(pane.isRefreshing());

    info->setChannel(std::nullopt); // no channel: nothing at all, not even the bar
    ASSERT_TRUE(waitFor([&] { return pane.page() == nullptr; }));
    EXPECT_FALSE(pane.topBar()->isVisible());
}

TEST_F(PlaybackInfoViewTest, TheAudioSwitchReachesTheEngine)
{
    orvanetest::ScopedPlayerStorage storage;
    orvane::MPVPlayer player;
    orvanetest::startHeadless(player);
    control.player = &player;
    // What the player screen's controller does with the control state's requests.
    QObject::connect(control.observed(), &orvane::PlayctrlInfoObserved::audioTrackChanged, &player,
                     [&player](orvane::MPVTrackRef chosen) { player.select(chosen); });
    // Two audio tracks, one default and one forced: the pane offers a switch only to a flagged track.
    const QString clip = testsupport::media::make(
        QStringLiteral("two-audio-forced.mkv"),
        {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=10", "-f", "lavfi", "-i", "sine=frequency=440:duration=10",
         "-f", "lavfi", "-i", "sine=frequency=880:duration=10", "-map", "0:v", "-map", "1:a", "-map", "2:a",
         "-disposition:a:0", "default", "-disposition:a:1", "forced", "-c:v", "libx264", "-preset", "ultrafast",
         "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "2", "-ar", "48000", "-t", "10"});
    player.play({orvanetest::item(QUrl::fromLocalFile(clip))}, 0);
    ASSERT_TRUE(waitFor([&] { return player.info()->audioTracks().size() == 2 && player.info()->state() == orvane::PlaybackState::playing; }));

    PlaybackInfoView pane(*info, *player.info(), control);
    pane.resize(400, 900);
    pane.show();
    control.setShowPlayback(true);
    // The engine picks one of the two flagged tracks; the pane offers the other.
    QPointer<QAbstractButton> offered;
    ASSERT_TRUE(waitFor([&] {
        const auto switches = pane.findChildren<QAbstractButton*>(QStringLiteral("audioSwitch"));
        offered = switches.size() == 1 ? switches[0] : nullptr;
        return offered != nullptr;
    }));
    const auto& tracks = player.info()->audioTracks();
    const auto notPlaying = std::find_if(tracks.begin(), tracks.end(), [](const auto& t) { return !t->isSelected; });
    ASSERT_NE(notPlaying, tracks.end());
    const int64_t wanted = (*notPlaying)->id;
    EXPECT_EQ(offered->text(), (*notPlaying)->isDefault ? "Default" : "Forced");
    ASSERT_TRUE(offered);
    QTest::mouseClick(offered, Qt::LeftButton);

    // Read on the engine's queue, handed back to this thread.
    auto aid = std::make_shared<std::optional<QString>>();
    ASSERT_TRUE(waitFor([&] {
        player.mpv()->async([aid](orvane::MPV& engine) {
            QMetaObject::invokeMethod(qApp, [aid, read = engine.getString(orvane::mpvname::aid)] { *aid = read; });
        });
        return *aid == QString::number(wanted);
    }));
    // The selected track's bit rate comes from the player's own poll.
    control.setShowPlayback(true);
    pane.refreshBitrates();
    EXPECT_TRUE(pane.audioBitrate().has_value());
    EXPECT_TRUE(pane.audioBitrate()->endsWith("bps"));
    player.quit();
    ASSERT_TRUE(waitFor([&] { return player.info()->state() == orvane::PlaybackState::shutDown; }));
}

TEST_F(PlaybackInfoViewTest, AnXtreamAccountsLinksHideTheAccountInBothForms)
{
    M3U::Playlist account;
    account.type = M3U::PlaylistType::xtc;
    account.url = QUrl("http://tv.test:8080?username=ann&password=s3cret");
    M3U::Channel channel = playertest::channel(0, "News", "World");
    channel.urlString = "http://tv.test:8080/ann/s3cret/1234#http://tv.test:8080/live/ann/s3cret/1234.ts";
    M3U::PlaylistInfo accountInfo(account, QList<M3U::Channel>{channel}, QList<M3U::Recent>{});
    accountInfo.setChannel(channel);
    PlaybackInfoView pane(accountInfo, playback, control);
    pane.resize(400, 900);
    pane.show();
    control.setShowPlayback(true);
    ASSERT_TRUE(waitFor([&] { return pane.findChild<IFSection*>(QStringLiteral("channelCard")) != nullptr; }));
    QStringList links;
    for (auto* text : pane.findChild<IFSection*>(QStringLiteral("channelCard"))->findChildren<QLabel*>(QStringLiteral("linkText")))
        links << text->text();
    EXPECT_EQ(links, (QStringList{QString::fromUtf8("http://tv.test:8080/••••/••••/1234"),
                                  QString::fromUtf8("http://tv.test:8080/live/••••/••••/1234.ts")}));
}
