// The channel information sheet: the order and names of its rows, its numbers and cards, links
// shown masked, and the next programmes of the channel's guide.
#include "app/browser/M3UChannelInfoView.h"
#include "app/guide/database/EPGUpcomingProgramsRequest.h"

#include "app/ui/IFHLabel.h"
#include "app/ui/IFSection.h"
#include "app/ui/URLCopyButton.h"

#include "tests/app/browser/BrowserScreenSupport.h"
#include "tests/support/TestClock.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

using namespace browsertest;

namespace {

QDateTime utc(int h, int m = 0, int s = 0)
{
    return QDateTime(QDate(2026, 12, 17), QTime(h, m, s), QTimeZone::utc());
}

EPG::ProgramInfo program(const QDateTime& start, const QDateTime& stop, const QString& title = "Show")
{
    return EPG::ProgramInfo{std::nullopt, std::nullopt, "news", title, {}, start, stop};
}

TEST(M3UChannelInfoViewText, AttributesNumbersDurationsAndCards)
{
    const M3U::TextMap attributes{{"tvg-logo", "l"}, {"group-title", "g"}, {"tvg-name", "n"}, {"tvg-id", "i"}, {"catchup", "c"}};
    EXPECT_EQ(M3UChannelInfoView::attributeKeys(attributes),
              (QStringList{"catchup", "group-title", "tvg-id", "tvg-name", "tvg-logo"}));
    // A key between the two that swap keeps its place: the priority keys move only among themselves.
    EXPECT_EQ(M3UChannelInfoView::attributeKeys({{"tvg-logo", "l"}, {"tvg-name", "n"}, {"tvg-lz", "x"}}),
              (QStringList{"tvg-name", "tvg-lz", "tvg-logo"}));
    EXPECT_EQ(M3UChannelInfoView::attributeName("tvg-id"), "tvg-id");
    EXPECT_EQ(M3UChannelInfoView::attributeName("catchup"), "catchup");

    EXPECT_EQ(M3UChannelInfoView::numberText(0), "001");
    EXPECT_EQ(M3UChannelInfoView::numberText(999), "1000");

    const QDateTime now = utc(18);
    const struct {
        QDateTime start;
        QString text;
    } waits[] = {{now.addSecs(30), "Ready to play in 1m"}, {now.addSecs(2 * 3600 + 300), "Ready to play in 2h5m"},
                 {now.addSecs(3 * 3600), "Ready to play in 3h"}, {now.addSecs(-60), "Now Playing"}};
    for (const auto& w : waits)
        EXPECT_EQ(M3UChannelInfoView::stateText(program(w.start, w.start.addSecs(5400)), now), w.text);
    EXPECT_EQ(M3UChannelInfoView::durationText(program(utc(20), utc(21, 30))), "1h30m");
    EXPECT_EQ(M3UChannelInfoView::durationText(program(utc(21), utc(20))), "1m");

    M3UIndexingThumbInfo info;
    info.fps = 25;
    info.videoDimension = QSizeF(1920, 1080);
    const auto cards = M3UChannelInfoView::cards(info, utc(9));
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards[0], (QPair<QString, QString>{"FPS", "25"}));
    EXPECT_EQ(cards[1], (QPair<QString, QString>{"Resolution", "1920 ✕ 1080"}));
    EXPECT_EQ(cards[2].first, "Playback Date");
    info.fps = 0;
    info.videoDimension = QSizeF(0, 0);
    EXPECT_TRUE(M3UChannelInfoView::cards(info, std::nullopt).isEmpty());
}

TEST(M3UChannelInfoViewText, UpcomingProgrammesAreTheFirstThreeNotEndedByStartThenStop)
{
    const QDateTime now = utc(18);
    std::vector<EPG::ProgramInfo> programs{program(utc(21), utc(22), "D"), program(utc(16), utc(17), "ended"),
                                           program(utc(19), utc(20), "C"), program(utc(17, 30), utc(18, 30), "A"),
                                           program(utc(18, 30), utc(19), "B"), program(utc(22), utc(23), "E")};
    QStringList titles;
    for (const auto& p : EPGUpcomingProgramsRequest::upcoming(programs, now, 3))
        titles << p.title;
    EXPECT_EQ(titles, (QStringList{"A", "B", "C"}));
}

class M3UChannelInfoViewTest : public ScreenFixture {
protected:
    testsupport::ScopedTestClock clock{std::make_shared<testsupport::TestClock>(utc(18))};
};

TEST_F(M3UChannelInfoViewTest, LinksAreMaskedAndTheGuideShowsThreeProgrammesWithShowMore)
{
    M3U::Channel channel = testsupport::makeChannel(
        "News", "http://u:secret@h/live/user/pass/1.ts#http://h/p%20q.m3u8?token=abc", QStringLiteral("News"));
    channel.attributes.insert("tvg-id", "news");
    storeGuide(QUrl("http://g/guide.xml"), {std::nullopt, std::nullopt, "news", "News HD", std::nullopt},
               {program(utc(17, 30), utc(18, 30), "A"), program(utc(18, 30), utc(19), "B"), program(utc(19), utc(20), "C"),
                program(utc(20), utc(21), "D"), program(utc(21), utc(22), "E")});

    M3UChannelInfoView sheet(channel, {}, std::nullopt, std::nullopt, app.guideDatabase(), &app.imageLoader());
    QSignalSpy loaded(&sheet, &M3UChannelInfoView::guideLoaded);
    sheet.resize(600, 900);
    sheet.show();
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(10000));
    ASSERT_TRUE(sheet.programInfos());
    EXPECT_EQ(sheet.programInfos()->size(), 3);
    EXPECT_EQ(sheet.epgChannel()->displayName, "News HD");
    EXPECT_NE(sheet.findChild<QPushButton*>("ShowMore"), nullptr);

    QStringList rowTitles;
    QList<URLCopyButton*> copies;
    for (IFHLabel* row : sheet.findChildren<IFHLabel*>()) {
        rowTitles << row->titleLabel()->text();
        if (auto* copy = qobject_cast<URLCopyButton*>(row->valueView()))
            copies << copy;
    }
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(copies[0]->url(), QUrl("http://u:secret@h/live/user/pass/1.ts")) << "the copy is the whole link";
    for (const QString& title : rowTitles) {
        EXPECT_FALSE(title.contains("secret")) << title.toStdString();
        EXPECT_FALSE(title.contains("abc")) << title.toStdString();
        EXPECT_FALSE(title.contains("/user/pass/")) << title.toStdString();
    }
    EXPECT_TRUE(rowTitles.contains("News"));
    EXPECT_TRUE(std::any_of(rowTitles.begin(), rowTitles.end(), [](const QString& t) { return t.contains("p q.m3u8"); }))
        << rowTitles.join(" | ").toStdString();
}

TEST_F(M3UChannelInfoViewTest, AnXtreamAccountsLinksHideTheAccountInBothForms)
{
    M3U::Playlist account;
    account.type = M3U::PlaylistType::xtc;
    account.url = QUrl("http://tv.test:8080?username=ann&password=s3cret");
    const M3U::Channel channel = testsupport::makeChannel(
        "News", "http://tv.test:8080/ann/s3cret/1234#http://tv.test:8080/live/ann/s3cret/1234.ts", QStringLiteral("News"));
    M3UChannelInfoView sheet(channel, M3U::LinkSecrets::of(account), std::nullopt, std::nullopt, app.guideDatabase(),
                             &app.imageLoader());
    sheet.resize(600, 900);
    sheet.show();
    QStringList links;
    for (IFHLabel* row : sheet.findChildren<IFHLabel*>())
        if (qobject_cast<URLCopyButton*>(row->valueView()))
            links << row->titleLabel()->text();
    EXPECT_EQ(links, (QStringList{QString::fromUtf8("http://tv.test:8080/••••/••••/1234"),
                                  QString::fromUtf8("http://tv.test:8080/live/••••/••••/1234.ts")}));
}

TEST_F(M3UChannelInfoViewTest, WithoutAGuideChannelThereIsNoGuideSection)
{
    M3U::Channel channel = testsupport::makeChannel("Nothing", "http://h/1.ts");
    M3UChannelInfoView sheet(channel, {}, std::nullopt, std::nullopt, app.guideDatabase(), &app.imageLoader());
    QSignalSpy loaded(&sheet, &M3UChannelInfoView::guideLoaded);
    sheet.show();
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(10000));
    EXPECT_FALSE(sheet.programInfos());
    EXPECT_EQ(sheet.findChild<QPushButton*>("ShowMore"), nullptr);
}

} // namespace
