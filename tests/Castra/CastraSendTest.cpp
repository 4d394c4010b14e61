/*
 * Drives playOnTV from start to end against a companion server on loopback, with a real window to
 * carry its alerts. The flow asks the companion what is playing, then posts at once, reports that
 * the same channel is on, or asks whether to replace it. Tests set the companion's answer first,
 * call play, and then read the presented alert or the recorded posts. Posts are recorded on server
 * threads and sent asynchronously, so tests wait for them before reading. Other tests cover the
 * record that is built, portal channels, failures and the look of the question.
 */
#include "Castra/CastraSend.h"
#include "Castra/CastraServer.h"
#include "app/model/AttributeKeys.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/settings/UserDefaults.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/images/RemoteImageView.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/testing/Screenshot.h"
#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Theme.h"
#include "tests/app/stb/FakePortal.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/Tasks.h"
#include "tests/support/TempHome.h"

#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <mutex>

using testsupport::runTask;
using ui::AlertController;

namespace {

// Sets the logo attribute only when one is passed, so an empty text is still a present attribute
// and differs from none.
M3U::Channel channel(const QString& title, const QString& url, std::optional<QString> logo = std::nullopt)
{
    M3U::Channel c;
    c.title = title;
    c.urlString = url;
    if (logo)
        c.attributes = M3U::TextMap{{QString(M3U::AttributeKey::tvgLogo.toString()), *logo}};
    return c;
}

M3U::Playlist homePlaylist()
{
    M3U::Playlist playlist;
    playlist.title = "Home";
    playlist.url = QUrl("http://lists.example/home.m3u");
    return playlist;
}

// A companion on loopback: answers what it plays and keeps what it is sent.
class Companion {
public:
    // Both handlers run on server threads and share the playing and received state with the test
    // thread, hence the lock in each accessor.
    Companion()
    {
        server.handleGet<CastraPlayback>(Castra::Path::playback, [this] {
            std::lock_guard lock(mutex);
            return playing;
        });
        server.handlePost<CastraPlayback>(Castra::Path::castra, [this](CastraResult<CastraPlayback> result) {
            std::lock_guard lock(mutex);
            if (auto* message = std::get_if<CastraMessage<CastraPlayback>>(&result))
                received.push_back(message->body);
            // Counts each post, even one whose result is an error, so a count of 0 means nothing
            // arrived. The body is stored under the same lock, so a test that sees the count also
            // sees the record.
            ++posts;
        });
        // EXPECT rather than ASSERT, because gtest's fatal assertions return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(server.start({"127.0.0.1", 0, false}));
    }
    void play(std::optional<CastraPlayback> playback)
    {
        std::lock_guard lock(mutex);
        playing = std::move(playback);
    }
    int postCount()
    {
        std::lock_guard lock(mutex);
        return posts;
    }
    CastraPlayback lastReceived()
    {
        std::lock_guard lock(mutex);
        // A blank record stands for nothing received yet, so wait for a post before relying on
        // this.
        return received.empty() ? CastraPlayback{} : received.back();
    }
    CastraClient client() const { return CastraClient(Address{"127.0.0.1", server.port()}); }

    // Must stay above server, whose initializer reads this folder's path; members are built in
    // order of declaration.
    QTemporaryDir uploads;
    CastraServer server{uploads.path()};

private:
    std::mutex mutex;
    std::optional<CastraPlayback> playing;
    std::vector<CastraPlayback> received;
    int posts = 0;
};

// The playlist differs from homePlaylist(), so a "same channel" verdict in these tests cannot come
// from matching playlists.
CastraPlayback playingOnTV(const QString& title, const QString& url, std::optional<QUrl> logo = std::nullopt)
{
    return {CastraPlaylist{"TV list", QUrl("http://tv.example/list.m3u")}, CastraChannel{title, url, logo, {}, {}}};
}

class CastraSendTest : public testsupport::TempHomeTest {
protected:
    void SetUp() override
    {
        ui::KitAlertPresenter::install();
        window.show();
    }
    void TearDown() override { platform::AlertPresenter::install(nullptr); }

    // Runs the event loop until the topmost controller is an alert, for at most 10 seconds. The
    // lambda stores the cast result on each try, and a timeout returns null, which callers must
    // check.
    AlertController* waitForAlert()
    {
        AlertController* alert = nullptr;
        if (!QTest::qWaitFor([&] { return (alert = qobject_cast<AlertController*>(ui::ViewController::topMost())) != nullptr; }, 10000))
            return nullptr;
        return alert;
    }
    // Returns when the playOnTV task is finished. By then a replace question is already presented,
    // so tests read it straight from root; posts and notices are waited for.
    void play(const M3U::Channel& c, const M3U::Playlist& playlist = homePlaylist())
    {
        runTask(playOnTV(companion.client(), c, playlist, root));
    }
    bool waitForPosts(int count)
    {
        // Succeeds at count or more, so a test that needs an exact number also has to compare
        // postCount().
        return QTest::qWaitFor([&] { return companion.postCount() >= count; }, 10000);
    }

    ui::AnimationsDisabled still;
    // Declared before window, whose initializer takes it.
    ui::ViewController* root = new ui::ViewController;
    ui::Window window{root};
    Companion companion;
};

QByteArray pngLogo()
{
    // Twice the 220 by 80 size at which the alert shows the logo, so the proportions match and
    // nothing is cropped or padded.
    QImage image(440, 160, QImage::Format_ARGB32);
    // The blue component is 0xeb, or 235, well above the 180 that the screenshot test asks for.
    image.fill(QColor("#1f6feb"));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.setFont(QFont("Sans", 48, QFont::Bold));
    painter.drawText(image.rect(), Qt::AlignCenter, "SPORT");
    // Painting has to be finished before the image is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST_F(CastraSendTest, NothingPlayingSendsAtOnce)
{
    // The companion was given nothing to play, so it answers 404 and the flow goes straight to the
    // post without an alert.
    play(channel("News", "http://tv.example/news.ts"));
    ASSERT_TRUE(waitForPosts(1));
    EXPECT_EQ(companion.lastReceived().channel.urlString, "http://tv.example/news.ts");
    EXPECT_EQ(companion.lastReceived().playlist, (CastraPlaylist{"Home", QUrl("http://lists.example/home.m3u")}));
    EXPECT_EQ(ui::ViewController::topMost(), root);
}

TEST_F(CastraSendTest, SameAddressIsToldAndNothingSent)
{
    // The titles differ but the addresses are equal, which shows that the address alone decides.
    companion.play(playingOnTV("News HD", "http://tv.example/news.ts"));
    play(channel("News", "http://tv.example/news.ts"));
    AlertController* alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "The same channel is already playing on the TV");
    EXPECT_EQ(alert->message(), std::nullopt);
    EXPECT_EQ(companion.postCount(), 0);
}

TEST_F(CastraSendTest, AnotherChannelIsReplacedOnlyWhenAsked)
{
    companion.play(playingOnTV("<b>Sport</b>", "http://tv.example/sport.ts"));
    play(channel("News", "http://tv.example/news.ts"));
    auto* alert = qobject_cast<AlertController*>(root->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Replace Channel?");
    EXPECT_EQ(alert->message(), "A channel named '<b>Sport</b>' is playing currently on the TV");
    // The title comes from another device and contains markup. Plain text format makes the label
    // show the tags as characters instead of applying them.
    EXPECT_EQ(alert->messageLabel()->textFormat(), Qt::PlainText);
    ASSERT_EQ(alert->buttons().size(), 2);
    EXPECT_EQ(alert->buttons()[0]->text(), "Cancel");
    EXPECT_EQ(alert->buttons()[1]->text(), "Replace");
    EXPECT_EQ(alert->findChild<ui::RemoteImageView*>(), nullptr);
    alert->buttons()[0]->click();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(companion.postCount(), 0); // Cancel starts nothing that could post later

    // Asks again after the cancel, so the single post counted at the end belongs to the second
    // question alone.
    play(channel("News", "http://tv.example/news.ts"));
    alert = qobject_cast<AlertController*>(root->presentedViewController());
    ASSERT_NE(alert, nullptr);
    alert->buttons()[1]->click();
    ASSERT_TRUE(waitForPosts(1));
    EXPECT_EQ(companion.lastReceived().channel.title, "News");
    EXPECT_EQ(companion.postCount(), 1);
}

TEST_F(CastraSendTest, ThePlayingLogoShowsUnderTheMessage)
{
    testsupport::LoopbackServer images;
    images.serve("/sport.png", pngLogo().toStdString(), "image/png");
    companion.play(playingOnTV("Sport", "http://tv.example/sport.ts", images.url("/sport.png")));
    // Sized before the alert appears, since the positions checked below depend on the window.
    window.resize(390, 700);
    play(channel("News", "http://tv.example/news.ts"));
    auto* alert = qobject_cast<AlertController*>(root->presentedViewController());
    ASSERT_NE(alert, nullptr);
    // The five line breaks are added only when there is a logo; they make the label tall enough to
    // hold the picture below the text.
    EXPECT_EQ(alert->message(), "A channel named 'Sport' is playing currently on the TV\n\n\n\n\n");
    auto* logo = alert->findChild<ui::RemoteImageView*>("castraLogo");
    ASSERT_NE(logo, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return logo->hasImage(); }, 10000));
    // Lets pending layout events run, so that the geometry read next is settled.
    QApplication::processEvents();
    EXPECT_EQ(logo->size(), QSize(220, 80));
    EXPECT_EQ(logo->geometry().center().x(), alert->rect().center().x());
    // The logo fills the room the line breaks leave, under the text and clear of the buttons.
    EXPECT_EQ(logo->geometry().bottom(), alert->messageLabel()->geometry().bottom());
    // The logo has to start more than one text line below the label's top, which keeps it off the
    // first line of the message.
    EXPECT_GT(logo->geometry().top(), alert->messageLabel()->geometry().top() + alert->messageLabel()->fontMetrics().height());
    EXPECT_LT(logo->geometry().bottom(), alert->buttons()[0]->geometry().top());
}

TEST_F(CastraSendTest, UserAgentAndLogoOfTheSentRecord)
{
    auto& store = platform::settings::UserDefaults::standard();
    const QString key = platform::settings::keys::mpvUserAgent;
    M3U::Channel own = channel("A", "http://a/1");
    own.httpAttributes = M3U::TextMap{{"http-user-agent", "Own/1"}, {"http-referrer", "http://ref/"}};
    const M3U::Channel plain = channel("B", "http://b/1");
    struct Case {
        const char* name;
        const M3U::Channel& channel;
        // An empty text is a stored value and is sent as such; only a missing setting leaves the
        // user agent out. The channel's own header wins over both.
        std::optional<QString> stored; // nothing: no setting
        std::optional<QString> userAgent;
    };
    const Case cases[] = {
        {"the channel's own", own, QString("Stored/2"), QString("Own/1")},
        {"the stored one", plain, QString("Stored/2"), QString("Stored/2")},
        {"a stored empty text", plain, QString(""), QString("")},
        {"none", plain, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        if (c.stored)
            store.set(key, *c.stored);
        else
            store.remove(key);
        // The last case removes the setting, and the end-to-end send after the loop relies on
        // that.
        EXPECT_EQ(castraUserAgent(c.channel), c.userAgent) << c.name;
    }
    // Sent end to end with nothing stored: no "userAgent" key at all.
    play(plain);
    ASSERT_TRUE(waitForPosts(1));
    EXPECT_EQ(companion.lastReceived().channel.userAgent, std::nullopt);
    EXPECT_FALSE(CastraJson::encode(castraPlayback(plain, homePlaylist(), std::nullopt, std::nullopt)).contains("userAgent"));
    const CastraPlayback withReferrer = castraPlayback(own, homePlaylist(), castraUserAgent(own), own.httpReferrer());
    EXPECT_EQ(withReferrer.channel.referrer, QString("http://ref/"));

    // The logo address is parsed strictly: the space in "a b.png" drops the logo, though QUrl's
    // default tolerant mode would have escaped it. A dropped logo leaves no key in the JSON, and
    // the channel is still sent.
    const std::pair<QString, std::optional<QUrl>> logos[] = {
        {"http://img.example/a b.png", std::nullopt},
        {"", std::nullopt},
        {"http://[broken", std::nullopt},
        {"http://img.example/a.png", QUrl("http://img.example/a.png")},
    };
    for (const auto& [attribute, expected] : logos) {
        const CastraPlayback sent = castraPlayback(channel("L", "http://l/1", attribute), homePlaylist(), {}, {});
        EXPECT_EQ(sent.channel.tvgLogoURL, expected) << attribute.toStdString();
        EXPECT_EQ(CastraJson::encode(sent).contains("tvgLogoURL"), expected.has_value()) << attribute.toStdString();
    }
}

TEST_F(CastraSendTest, PortalChannelsAreComparedByTheirStoredAddressAndSentFresh)
{
    stbtest::FakePortal portal;
    // The portal puts a player name in front of the link. The address expected at the companion is
    // the part after it, and it differs from the stored address.
    portal.setJson("create_link", R"({"js":{"id":"9","cmd":"ffmpeg http://s.example/live/1.ts?t=fresh"}})");
    M3U::Playlist playlist;
    playlist.type = M3U::PlaylistType::stb;
    playlist.title = "Portal";
    playlist.url = portal.server.url(QStringLiteral("/c/?mac=00%3A1A%3A79%3AaB%3AcD%3AeF"));
    const M3U::Channel stored = channel("One", "http://localhost/ch/1_");

    // Holds the stored address, not the portal's fresh link. Comparing with the link would miss
    // the match, since the two differ.
    companion.play(playingOnTV("One", "http://localhost/ch/1_"));
    play(stored, playlist);
    AlertController* same = waitForAlert();
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->alertTitle(), "The same channel is already playing on the TV");
    // Closes the notice so that the next play can present its question from root.
    same->trigger(0);

    companion.play(playingOnTV("Two", "http://localhost/ch/2_"));
    play(stored, playlist);
    auto* question = qobject_cast<AlertController*>(root->presentedViewController());
    ASSERT_NE(question, nullptr);
    question->buttons()[1]->click();
    ASSERT_TRUE(waitForPosts(1));
    // What is sent is the newly made link, while the playlist keeps the portal's own address.
    EXPECT_EQ(companion.lastReceived().channel.urlString, "http://s.example/live/1.ts?t=fresh");
    EXPECT_EQ(companion.lastReceived().playlist.url, playlist.url);
}

TEST_F(CastraSendTest, AFailedSendIsReportedWithoutCredentials)
{
    testsupport::LoopbackServer refusing;
    // The 404 reads as nothing playing, so the flow goes on to post without a question and meets
    // the 500 there.
    refusing.serve("/playback", testsupport::LoopbackServer::Reply{404, "", "text/plain"});
    refusing.serve("/castra", testsupport::LoopbackServer::Reply{500, "", "text/plain"});
    const CastraClient toRefusing(Address{"127.0.0.1", quint16(refusing.port())});
    runTask(playOnTV(toRefusing, channel("News", "http://tv.example/news.ts"), homePlaylist(), root));
    AlertController* alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "The channel could not be sent to the TV");
    EXPECT_EQ(alert->message(), "The TV answered with status 500.");
    // Exactly one request: a failed send is not repeated.
    EXPECT_EQ(refusing.requestCount("/castra"), 1u);
    // The first alert has to go, or the second waitForAlert() would return it at once.
    alert->trigger(0);

    // A portal that cannot make a link: its address and account stay out of the alert.
    stbtest::FakePortal portal;
    portal.setReply("create_link", testsupport::LoopbackServer::Reply{500, "broken", "text/plain"});
    M3U::Playlist playlist;
    playlist.type = M3U::PlaylistType::stb;
    playlist.url = portal.server.url(QStringLiteral("/c/?mac=00%3A1A%3A79%3AaB%3AcD%3AeF"));
    runTask(playOnTV(companion.client(), channel("One", "http://localhost/ch/1_"), playlist, root));
    alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "The channel could not be sent to the TV");
    // Looks for part of the account's address in both its percent-encoded and its decoded
    // spelling, ignoring case, because either could slip into an error text. An alert without a
    // message passes too.
    EXPECT_FALSE(alert->message().value_or("").contains("aB%3AcD", Qt::CaseInsensitive));
    EXPECT_FALSE(alert->message().value_or("").contains("aB:cD", Qt::CaseInsensitive));
    // With no link from the portal, nothing is posted, not even the stored address.
    EXPECT_EQ(companion.postCount(), 0);
}

TEST_F(CastraSendTest, MalformedPlaybackCountsAsNothingPlaying)
{
    testsupport::LoopbackServer odd;
    // The number for urlString makes decoding fail. That failure must not block the send, so the
    // channel is posted without a question or an alert.
    odd.serve("/playback", R"({"playlist":{"title":"H","url":"http://l/"},"channel":{"title":"N","urlString":5}})");
    odd.serve("/castra", "");
    const CastraClient toOdd(Address{"127.0.0.1", quint16(odd.port())});
    runTask(playOnTV(toOdd, channel("News", "http://tv.example/news.ts"), homePlaylist(), root));
    ASSERT_TRUE(QTest::qWaitFor([&] { return odd.requestCount("/castra") == 1; }, 10000));
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(CastraSendTest, ReplaceQuestionScreenshotsInLightAndDark)
{
    testsupport::LoopbackServer images;
    images.serve("/sport.png", pngLogo().toStdString(), "image/png");
    const QString folder = QStringLiteral(MIRELO_TEST_BUILD_DIR) + "/screenshots";
    window.resize(390, 700);
    for (const auto& [appearance, name] : {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
        ui::Theme::shared().setAppearance(appearance);
        ui::Theme::shared().applyToApplication();
        // Built directly rather than through playOnTV, so no companion is involved and the replace
        // action can be empty.
        auto* alert = makeReplaceAlert(CastraChannel{"Sport", "http://tv/1", images.url("/sport.png"), {}, {}}, [] {});
        root->present(alert);
        auto* logo = alert->findChild<ui::RemoteImageView*>("castraLogo");
        // The picture loads asynchronously, and a screenshot taken earlier would lack the blue
        // checked below.
        ASSERT_TRUE(QTest::qWaitFor([&] { return logo->hasImage(); }, 10000));
        const QImage shot = ui::Screenshot::grab(&window);
        EXPECT_TRUE(ui::Screenshot::save(shot, folder + "/castra-replace-" + name + ".png"));
        // The logo's blue shows inside its frame, and the alert card is light or dark.
        const QRect frame(alert->mapTo(&window, logo->geometry().topLeft()), logo->size());
        // Four pixels below the logo's top edge lies plain background, as the white text is
        // centred vertically.
        const QColor middle = shot.pixelColor(frame.center().x(), frame.top() + 4);
        EXPECT_GT(middle.blue(), 180) << name;
        // Eight pixels in from the alert's left edge at half height, to read the card's own colour
        // beside its content.
        const QColor card = shot.pixelColor(alert->mapTo(&window, QPoint(8, alert->height() / 2)));
        EXPECT_EQ(card.lightness() > 128, appearance == ui::Appearance::Light) << name;
        // Closes this alert before the next appearance presents its own on the same root.
        alert->trigger(0);
    }
    // The theme is shared by the whole process, so without this the tests that follow would run in
    // the dark appearance.
    ui::Theme::shared().setAppearance(ui::Appearance::System);
    ui::Theme::shared().applyToApplication();
}
