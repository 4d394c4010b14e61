// The guide screens at a desktop and a narrow width, light and dark: source cards in their
// states, the guide of a source, a channel's programmes with the playing row, a source's
// information and the time grid. Each test checks what matters and writes a PNG to look at.
#include "app/guidescreens/EPGChannelsList.h"
#include "app/guidescreens/EPGDaysListView.h"
#include "app/guidescreens/EPGGridView.h"
#include "app/guidescreens/EPGGuideView.h"
#include "app/guidescreens/EPGProgramsList.h"
#include "app/guidescreens/TVGInfoView.h"
#include "app/guidescreens/TVGURLCardButton.h"
#include "app/guidescreens/TVGURLCardLabel.h"
#include "app/guidescreens/TVGURLCardView.h"
#include "app/guidescreens/TimeGridView.h"

#include "platform/settings/AppDefaults.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/ui/core/HostingController.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/presentation/PresentationHost.h"
#include "platform/ui/testing/Screenshot.h"
#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Theme.h"

#include "tests/app/guidescreens/GuideScreensTestSupport.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace guidescreenstest;

namespace {

// One parameter set. The width is the window's width, the width the grabbed image must have, and
// part of the picture's name.
struct Look {
    ui::Appearance appearance;
    int width;
};

// Adds the look and the picture helpers to the stored-guide fixture. Each test fills the database,
// shows a window of the look's width, waits for the asynchronous reads it depends on, checks the
// values and only then grabs the picture.
class GuideScreensScreenshotTest : public GuideScreensFixture, public ::testing::WithParamInterface<Look> {
protected:
    void SetUp() override
    {
        // The theme is shared by the whole process, so it is set before a test builds its first
        // widget.
        ui::Theme::shared().setAppearance(GetParam().appearance);
        ui::Theme::shared().applyToApplication();
    }
    void TearDown() override
    {
        ui::Theme::shared().setAppearance(ui::Appearance::System);
        ui::Theme::shared().applyToApplication();
        // Only one test turns this setting on. It is reset here because a failed ASSERT returns
        // from the test body early and would skip a reset placed there.
        platform::settings::AppDefaults<bool>(false, platform::settings::keys::mainDeveloperMode).setValue(false);
    }
    // The two-argument call fills %1 and %2 in one pass and the second call fills %3, so "cards"
    // in dark at 390 ends in guide-cards-dark-390.png. With look and width in the name, the four
    // runs don't overwrite one another.
    QString path(const QString& name) const
    {
        return QStringLiteral(MIRELO_TEST_BUILD_DIR "/screenshots/guide-%1-%2-%3.png")
            .arg(name, GetParam().appearance == ui::Appearance::Dark ? "dark" : "light")
            .arg(GetParam().width);
    }
    // The width check catches content that forces the window wider than asked. A failed ASSERT
    // here leaves only this helper; the calling test goes on.
    void save(QWidget* window, const QString& name)
    {
        const QImage image = ui::Screenshot::grab(window);
        EXPECT_EQ(image.width(), GetParam().width);
        ASSERT_TRUE(ui::Screenshot::save(image, path(name)));
    }

    // A guide of four channels, three with a programme on now.
    QUrl storeGuide()
    {
        const QUrl url("http://127.0.0.1:9/guides/main.xml.gz");
        const auto source = storeSource(url, utc(14, 11, 30));
        const QStringList names{"Alpha News", "Bravo Sport", "Charlie Movies", "Delta Kids"};
        for (int i = 0; i < names.size(); ++i) {
            const auto channel = storeChannel(*source.guideId, QStringLiteral("ch%1.tv").arg(i), names[i]);
            // The fourth channel stays without programmes, so the screens must also cope with an
            // empty one.
            if (i == 3)
                continue;
            // Each programme starts when the one before it stops. The live one ends at 12:30,
            // 12:40 and 12:50 for the three channels, so it spans the pinned noon in all of them.
            storeProgram(channel, names[i] + " Morning", utc(14, 9), utc(14, 11, 30), "Earlier on.");
            storeProgram(channel, names[i] + " Live", utc(14, 11, 30), utc(14, 12, 30 + i * 10),
                         "Live coverage with guests in the studio and reports from the field.", {"News", "Live"});
            storeProgram(channel, names[i] + " Tonight", utc(14, 12, 30 + i * 10), utc(14, 14));
            // Falls on the next day, which gives the programme list its second day and the time
            // grid its far end.
            storeProgram(channel, names[i] + " Tomorrow", utc(15, 8), utc(15, 9));
        }
        return url;
    }
    // Switches animations off for the life of the fixture, so a grab doesn't catch a transition
    // halfway.
    ui::AnimationsDisabled still;
};

TEST_P(GuideScreensScreenshotTest, CardStates)
{
    // The first address is never stored, which is what makes its card read "None".
    const QUrl none("http://127.0.0.1:9/none.xml"), lone("http://epg.example.net/lone.xml");
    const QUrl shared("http://shared.example.org/a.xml"), sharing("http://127.0.0.1:9/b.xml");
    // One minute before the pinned noon, hence "1 minute ago" on the card.
    const auto alone = storeSource(lone, utc(14, 11, 59));
    storeChannel(*alone.guideId, "a", "A");
    const auto first = storeSource(shared, utc(14, 9));
    // Passing the first source's guide id makes both sources share one guide, so two sources are
    // found for it and the card shows the infinity sign. No second guide is created.
    storeSource(sharing, utc(14, 10), first.guideId);
    testsupport::LoopbackServer::Reply slow;
    slow.status = 404;
    // The held-back reply keeps the update in flight while the cards are built and checked, so the
    // spinner is there to be seen.
    slow.delayMs = 3000;
    server.serve("/updating.xml", slow);
    const QUrl updating = server.url("/updating.xml");
    auto running = manager->update(updating, true);
    // The cards must not be built before the manager lists the address as updating.
    ASSERT_TRUE(waitUntil([&] { return manager->tvgURLInUpdates().contains(updating); }));

    M3U::Playlist tinted;
    tinted.color = 0x4767C6;
    // The attribute names the second card's address and so ties the playlist's colour to that
    // card. 0x4767C6 comes back below as red 0x47, green 0x67 and blue 0xC6.
    tinted.configuration.extm3uAttributes = M3U::TextMap{{"x-tvg-url", lone.toString()}};

    auto* root = new ui::ViewController;
    auto* grid = new QGridLayout(root);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(12);
    const QList<QUrl> urls{none, lone, shared, updating};
    QList<TVGURLCardLabel*> faces;
    for (int i = 0; i < urls.size(); ++i) {
        auto* card = new TVGURLCardView(i + 1, urls[i], {tinted}, std::nullopt, services, root);
        card->setFixedSize(170, 80);
        // Fills two columns row by row: cards 0 to 3 land in (0,0), (0,1), (1,0) and (1,1).
        grid->addWidget(card, i / 2, i % 2);
        faces << &card->label();
    }
    auto* button = new TVGURLCardButton(std::nullopt, lone, {tinted}, std::nullopt, services, root);
    grid->addWidget(button, 2, 0);
    // The empty row 3 and column 2 take up the spare room, so the fixed-size cards stay together
    // at the top left.
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(2, 1);
    ui::Window window(root);
    window.resize(GetParam().width, 400);
    window.show();
    // The channel count and the sources sharing a guide arrive asynchronously; the status lines
    // and the indicator checked below depend on them.
    ASSERT_TRUE(waitUntil([&] { return faces[1]->numberOfChannels().has_value() && faces[2]->guideTVGs().size() == 2; }));
    EXPECT_EQ(faces[0]->statusLines(), QStringList{"None"});
    EXPECT_EQ(faces[1]->statusLines(), (QStringList{"1 channels", "1 minute ago"}));
    EXPECT_EQ(faces[2]->indicator(), TVGURLCardLabel::Indicator::infinity);
    EXPECT_EQ(faces[3]->indicator(), TVGURLCardLabel::Indicator::spinner);
    EXPECT_EQ(faces[1]->title(), "epg.example.net");
    EXPECT_EQ(faces[1]->tint(), QColor(0x47, 0x67, 0xC6));
    // Unlike the cards above, the button was given no size by the test, so it has to bring 170 by
    // 80 itself.
    EXPECT_EQ(button->size(), QSize(170, 80));
    save(&window, "cards");
}

TEST_P(GuideScreensScreenshotTest, GuideOfASource)
{
    const QUrl url = storeGuide();
    // The first entry finds its guide channel by display name, the other two by channel id.
    // Charlie Movies has no entry, so three of the four stored channels are expected in the list.
    const QList<M3U::Channel> playlist{playlistChannel(0, "News HD", {{"tvg-name", "Alpha News"}}),
                                       playlistChannel(1, "Sport", {{"tvg-id", "ch1.tv"}}),
                                       playlistChannel(2, "Kids", {{"tvg-id", "ch3.tv"}})};
    ui::Window window(new EPGGuideView(url, playlist, services));
    auto* guide = static_cast<EPGGuideView*>(window.rootViewController());
    window.resize(GetParam().width, 600);
    window.show();
    // The list is dereferenced on the next line, so the guide must have reached its list state
    // first.
    ASSERT_TRUE(waitUntil([&] { return guide->state() == EPGGuideView::State::list; }));
    EPGChannelsList& list = *guide->channelsList();
    ASSERT_TRUE(waitUntil([&] { return list.searchResult().size() == 3 && list.collection().visibleCellCount() == 3; }));
    // Delta Kids has no programmes, so an entry has to count as present once it has been looked
    // up, even when nothing was found; otherwise this wait would run out.
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& pair : list.channels())
            if (!list.program(pair.epg))
                return false;
        return true;
    }));
    // Lets pending layout and paint events run before the picture is taken.
    QCoreApplication::processEvents();
    EXPECT_EQ(guide->subtitleText(), "http://127.0.0.1:9/guides/main.xml.gz");
    save(&window, "guide");
}

// The guide opened from its card over a screen full of red text: the sheet's own backdrop
// (opaque, with the thick material) hides every letter below; a visible close control and Esc
// leave it.
TEST_P(GuideScreensScreenshotTest, GuideSheetCoversTheScreenBelow)
{
    const QUrl url = storeGuide();
    auto* root = new ui::ViewController;
    auto* layout = new QGridLayout(root);
    for (int i = 0; i < 24; ++i) {
        auto* below = new QLabel(QStringLiteral("Below %1 Below").arg(i), root);
        QFont font = below->font();
        font.setPixelSize(28);
        font.setBold(true);
        below->setFont(font);
        below->setStyleSheet(QStringLiteral("color: #FF0000"));
        layout->addWidget(below, i / 2, i % 2);
    }
    auto* card = new TVGURLCardView(1, url, {}, std::nullopt, services, root);
    card->setFixedSize(200, 80);
    // The 24 labels fill rows 0 to 11 in two columns, so row 12 is the first free one.
    layout->addWidget(card, 12, 0);
    ui::Window window(root);
    window.resize(GetParam().width, 800);
    window.show();
    QTest::mouseClick(card, Qt::LeftButton);
    // Read straight after the click without waiting: the card has to create its sheet while it
    // handles the click.
    auto* guide = qobject_cast<EPGGuideView*>(card->sheet());
    ASSERT_NE(guide, nullptr);
    ASSERT_TRUE(waitUntil([&] { return guide->state() == EPGGuideView::State::list; }));
    QCoreApplication::processEvents();
    const QImage image = ui::Screenshot::grab(&window);
    ASSERT_TRUE(ui::Screenshot::save(image, path("guide-sheet")));

    // The text below, dimmed or not; the guide's own orange number tiles are not it.
    auto red = [](QColor c) { return c.red() > 80 && c.green() < 40 && c.blue() < 40; };
    // Pure red has a red value of 255; dimmed by half it is still about 127, above the limit of
    // 80, so faint letters count too.
    int redInside = 0;
    const QRect sheet = guide->geometry();
    // Every second pixel in each direction is enough, as the strokes of bold 28-pixel letters are
    // wider than the gap. The sheet's geometry serves as image coordinates, which holds only while
    // image and window share origin and scale.
    for (int y = sheet.top(); y < sheet.bottom(); y += 2)
        for (int x = sheet.left(); x < sheet.right(); x += 2)
            redInside += red(image.pixelColor(x, y));
    EXPECT_EQ(redInside, 0) << "nothing of the screen below shows through the sheet";
    int redBeside = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < sheet.left(); x += 2)
            redBeside += red(image.pixelColor(x, y));
    // In a narrow window the sheet may leave little or no strip at its left, so the control count
    // applies only where more than 100 pixels remain. It shows that the red test does find the
    // letters.
    if (sheet.left() > 100) {
        EXPECT_GT(redBeside, 0) << "beside the sheet the screen below shows, dimmed";
    }

    // The close button belongs to the host that presents the guide, not to the guide itself.
    QToolButton* close = ui::PresentationHost::hostOf(guide)->closeButton();
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisible());
    EXPECT_TRUE(sheet.contains(close->geometry()));
    QTest::keyClick(&window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !root->presentedViewController(); }));
}

TEST_P(GuideScreensScreenshotTest, ProgrammesWithAPlayingRow)
{
    storeGuide();
    // storeGuide returns only the address, so the channel is read back by its id.
    const auto channel = pool->read([](platform::sql::Database& db) { return EPG::Channel::fetchOneWithChannelId(db, "ch0.tv"); });
    ASSERT_TRUE(channel);
    auto* list = new EPGProgramsList(*channel, true, services);
    auto* host = new ui::HostingController(list);
    ui::Window window(host);
    window.resize(GetParam().width, 700);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return list->days().has_value(); }));
    QCoreApplication::processEvents();
    ASSERT_TRUE(list->current());
    EXPECT_EQ(list->current()->programInfo.title, "Alpha News Live");
    // The 14th with three programmes and the 15th with one.
    EXPECT_EQ(list->days()->size(), 2u);
    const auto row = list->body().rowRect(utc(14, 11, 30));
    ASSERT_TRUE(row);
    // The list should open with the playing row at the top. If too little content follows the row,
    // the scroll bar's maximum is as far as it can get, hence the smaller of the two, give or take
    // a pixel.
    EXPECT_NEAR(list->body().contentOffset(), std::min<qreal>(row->top(), list->body().verticalScrollBar()->maximum()), 1);
    // Back to the top, so that the picture also has the rows before the playing one.
    list->body().verticalScrollBar()->setValue(0);
    save(&window, "programmes");
}

TEST_P(GuideScreensScreenshotTest, SourceInformation)
{
    // Switched on before the view is built; TearDown switches it off again.
    platform::settings::AppDefaults<bool>(false, platform::settings::keys::mainDeveloperMode).setValue(true);
    const QUrl url = storeGuide();
    auto tvg = pool->read([&](platform::sql::Database& db) { return EPG::TVG::fetchOne(db, url); });
    ASSERT_TRUE(tvg);
    // A second source on the same guide, so that the view has a sibling to load.
    storeSource(QUrl("http://mirror.example.com/main.xml"), utc(14, 8), tvg->guideId);
    tvg->generatorInfo = EPG::GeneratorInfo{"Fixture Generator", "http://generator.example/"};
    tvg->response = EPG::HttpResponse{200, QStringLiteral("\"v42\"")};
    tvg->checksums = {"9e107d9d372bb6826bd81d3542a419d6", "e4d909c290d0fb1ca068ffaddf22cbd0"};
    // Stores the changed record, so the database and the copy handed to the view agree.
    pool->write([&](platform::sql::Database& db) { tvg->save(db); });
    M3U::Playlist playlist;
    playlist.color = 0x22C85C;
    auto* info = new TVGInfoView(*tvg, playlist, services);
    ui::Window window(new ui::HostingController(info));
    window.resize(GetParam().width, 1100);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return info->sibilings().has_value(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(info->sectionTitles(), (QStringList{"", "Generator Info", "Associated Guide", "HTTP Response", "Checksums", "Guide"}));
    const auto rows = info->rows();
    EXPECT_TRUE(rows.contains(qMakePair(QStringLiteral("Status Code"), QStringLiteral("200"))));
    // Checksums are labelled by their position counted from one, so "2" is the second in the list.
    EXPECT_TRUE(rows.contains(qMakePair(QStringLiteral("2"), QStringLiteral("e4d909c290d0fb1ca068ffaddf22cbd0"))));
    EXPECT_TRUE(rows.contains(qMakePair(QStringLiteral("Name"), QStringLiteral("Fixture Generator"))));
    save(&window, "source-information");
}

TEST_P(GuideScreensScreenshotTest, TimeGrid)
{
    const QUrl url = storeGuide();
    ui::Window window(new EPGGridView(url, services));
    auto* grid = static_cast<EPGGridView*>(window.rootViewController());
    window.resize(GetParam().width, 400);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return grid->showsGrid(); }));
    // A row's programmes are empty until loaded. The channel without programmes must get a value
    // too, or the wait would never succeed.
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& row : *grid->rows())
            if (!row.programs)
                return false;
        return true;
    }));
    EXPECT_EQ(grid->grid().rowCount(), 4);
    // The range begins with the earliest programme, at 09:00 on the 14th. The last one stops at
    // 09:00 on the 15th, 24 hours later, which matches 24 columns of one hour.
    EXPECT_EQ(grid->dateRange()->lower, utc(14, 9));
    EXPECT_EQ(grid->grid().columns(), 24);
    save(&window, "grid");
}

INSTANTIATE_TEST_SUITE_P(Looks, GuideScreensScreenshotTest,
                         ::testing::Values(Look{ui::Appearance::Light, 1024}, Look{ui::Appearance::Dark, 1024},
                                           Look{ui::Appearance::Light, 390}, Look{ui::Appearance::Dark, 390}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs each to be unique, so the parts are joined
                             // directly, as in "Dark390".
                             return std::string(info.param.appearance == ui::Appearance::Dark ? "Dark" : "Light") +
                                    std::to_string(info.param.width);
                         });

} // namespace
