// Guide source cards: what the face shows in each state, when it reads again, its title and
// tint, and what the button's press and developer menu open.
#include "app/guidescreens/EPGGridView.h"
#include "app/guidescreens/EPGGuideView.h"
#include "app/guidescreens/TVGURLCardButton.h"
#include "app/guidescreens/TVGURLCardLabel.h"
#include "app/guidescreens/TVGURLCardView.h"

#include "platform/settings/AppDefaults.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/presentation/PresentationHost.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/services/Haptic.h"

#include "tests/app/guidescreens/GuideScreensTestSupport.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace guidescreenstest;

namespace {

class CountingHaptics : public ui::Haptic::Engine {
public:
    CountingHaptics() { ui::Haptic::setEngine(this); }
    ~CountingHaptics() override { ui::Haptic::setEngine(nullptr); }
    void impact(ui::Haptic::Style style) override { styles.append(style); }
    QList<ui::Haptic::Style> styles;
};

class TVGURLCardTest : public GuideScreensFixture {
protected:
    M3U::Playlist playlist(qint64 color, const QList<QUrl>& guides) const
    {
        M3U::Playlist made;
        made.color = color;
        QStringList texts;
        for (const QUrl& url : guides)
            texts << url.toString();
        made.configuration.extm3uAttributes = M3U::TextMap{{"x-tvg-url", texts.join(",")}};
        return made;
    }

    std::unique_ptr<TVGURLCardLabel> loadedFace(const QUrl& url, std::optional<qint64> index = std::nullopt)
    {
        auto face = std::make_unique<TVGURLCardLabel>(index, url, QList<M3U::Playlist>{}, services);
        face->resize(170, 80);
        QSignalSpy loaded(face.get(), &TVGURLCardLabel::loaded);
        face->show();
        EXPECT_TRUE(waitUntil([&] { return !loaded.isEmpty(); }));
        return face;
    }
    void setDeveloperMode(bool on)
    {
        platform::settings::AppDefaults<bool>(false, platform::settings::keys::mainDeveloperMode).setValue(on);
    }
};

TEST_F(TVGURLCardTest, TheFaceShowsTheSourcesState)
{
    const QUrl never("http://127.0.0.1:9/never.xml"), noGuide("http://127.0.0.1:9/noguide.xml");
    const QUrl undated("http://127.0.0.1:9/undated.xml"), alone("http://127.0.0.1:9/alone.xml");
    const QUrl shared("http://127.0.0.1:9/shared.xml"), sharing("http://127.0.0.1:9/sharing.xml");
    pool->write([&](platform::sql::Database& db) { EPG::TVG::withURL(noGuide).save(db); });
    storeSource(undated, std::nullopt);
    const auto lone = storeSource(alone, utc(14, 11, 59).addSecs(30));
    storeChannel(*lone.guideId, "a", "A");
    storeChannel(*lone.guideId, "b", "B");
    const auto first = storeSource(shared, utc(14, 9));
    storeSource(sharing, utc(14, 10), first.guideId);

    struct Case {
        QUrl url;
        QStringList lines;
        TVGURLCardLabel::Indicator indicator;
    };
    const QList<Case> cases{
        {never, {"None"}, TVGURLCardLabel::Indicator::none},
        {noGuide, {"None"}, TVGURLCardLabel::Indicator::none},
        {undated, {"None"}, TVGURLCardLabel::Indicator::none},
        {alone, {"2 channels", "Just Now"}, TVGURLCardLabel::Indicator::none},
        {shared, {"0 channels", "3 hours ago"}, TVGURLCardLabel::Indicator::infinity},
    };
    for (const Case& c : cases) {
        auto face = loadedFace(c.url);
        EXPECT_EQ(face->statusLines(), c.lines) << c.url.toString().toStdString();
        EXPECT_EQ(face->indicator(), c.indicator) << c.url.toString().toStdString();
    }
}

TEST_F(TVGURLCardTest, TitleAndTint)
{
    const QUrl url("http://user:secret@guide.example:8080/caf%C3%A9/epg.xml?password=x");
    EXPECT_EQ(TVGURLCardLabel::titleText(url), "guide.example");
    const QString hostless = TVGURLCardLabel::titleText(QUrl("file:///srv/my%20guide.xml"));
    EXPECT_EQ(hostless, "file:///srv/my guide.xml");

    const QUrl other("http://127.0.0.1:9/other.xml");
    const QList<M3U::Playlist> playlists{playlist(0xFF0000, {other}), playlist(0x00FF00, {url}), playlist(0x0000FF, {url})};
    EXPECT_EQ(TVGURLCardLabel::tintColor(playlists, url), QColor(0, 255, 0)) << "the first playlist that lists it";
    EXPECT_FALSE(TVGURLCardLabel::tintColor({playlist(0, {url}), playlists[1]}, url)) << "a colour of 0 gives no tint";
    EXPECT_FALSE(TVGURLCardLabel::tintColor({playlists[0]}, url));
}

TEST_F(TVGURLCardTest, ReadsAgainOnlyWhenItsOwnUpdateEnds)
{
    testsupport::LoopbackServer::Reply slowFailure;
    slowFailure.status = 404;
    slowFailure.delayMs = 1500;
    server.serve("/mine.xml", slowFailure);
    server.serve("/other.xml", slowFailure);
    const QUrl mine = server.url("/mine.xml"), other = server.url("/other.xml");
    auto face = loadedFace(mine);
    const int loads = face->loadCount();

    auto otherUpdate = manager->update(other, true);
    ASSERT_TRUE(waitUntil([&] { return manager->tvgURLInUpdates().isEmpty(); }));
    EXPECT_EQ(face->loadCount(), loads) << "another source's update reads nothing";

    auto ownUpdate = manager->update(mine, true);
    ASSERT_TRUE(waitUntil([&] { return manager->tvgURLInUpdates().contains(mine); }));
    EXPECT_EQ(face->indicator(), TVGURLCardLabel::Indicator::spinner);
    EXPECT_EQ(face->loadCount(), loads) << "the start of an update reads nothing";
    ASSERT_TRUE(waitUntil([&] { return face->loadCount() == loads + 1 && face->indicator() == TVGURLCardLabel::Indicator::none; }))
        << "a failed update still reloads the card";
    EXPECT_EQ(face->loadCount(), loads + 1);
    EXPECT_EQ(face->indicator(), TVGURLCardLabel::Indicator::none);
}

TEST_F(TVGURLCardTest, CardsOpenTheGuideAndInDeveloperModeTheGrid)
{
    const QUrl url("http://127.0.0.1:9/guide.xml");
    auto* root = new ui::ViewController;
    ui::Window window(root);
    window.resize(700, 600);
    auto* card = new TVGURLCardView(1, url, {}, QList<M3U::Channel>{}, services, root);
    auto* button = new TVGURLCardButton(std::nullopt, url, {}, std::nullopt, services, root);
    card->setGeometry(10, 10, 200, 90);
    button->move(10, 120);
    window.show();
    CountingHaptics haptics;

    QTest::mouseClick(card, Qt::LeftButton);
    ASSERT_TRUE(qobject_cast<EPGGuideView*>(card->sheet()));
    EXPECT_EQ(haptics.styles, QList<ui::Haptic::Style>{ui::Haptic::Style::Light});
    card->sheet()->dismiss(false);
    ASSERT_TRUE(waitUntil([&] { return !root->presentedViewController(); }));

    button->click();
    ASSERT_TRUE(qobject_cast<EPGGuideView*>(button->sheet()));
    EXPECT_EQ(haptics.styles.size(), 1) << "the button opens without a haptic";
    button->sheet()->dismiss(false);
    ASSERT_TRUE(waitUntil([&] { return !root->presentedViewController(); }));

    setDeveloperMode(false);
    EXPECT_FALSE(button->contextMenu()) << "no entry without developer mode";
    setDeveloperMode(true);
    const auto menu = button->contextMenu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->children.size(), 1);
    EXPECT_EQ(menu->children[0].action().title, "Open");
    menu->children[0].action().handler();
    EXPECT_TRUE(qobject_cast<EPGGridView*>(button->sheet())) << "\"Open\" opens the grid, not the guide";
    // The guide's sheet shows the thick material, the grid's the ultra-thin one; the user leaves
    // either by Esc or the sheet's close control.
    EXPECT_EQ(ui::PresentationHost::sheetMaterial(button->sheet()), ui::Material::UltraThin);
    ASSERT_NE(ui::PresentationHost::hostOf(button->sheet())->closeButton(), nullptr);
    QTest::mouseClick(ui::PresentationHost::hostOf(button->sheet())->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !root->presentedViewController(); }));
    button->click();
    EXPECT_EQ(ui::PresentationHost::sheetMaterial(button->sheet()), ui::Material::Thick);
    QTest::keyClick(button->sheet(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !root->presentedViewController(); }));
    setDeveloperMode(false);
}

} // namespace
