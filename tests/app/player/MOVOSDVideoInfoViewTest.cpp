// The film bar: the label only with a film, the slider only for a seekable film, the label's
// click, the seek at release and the leading inset.
#include "app/player/MOVOSDVideoInfoView.h"
#include "app/player/MOVVideoInfoLabel.h"

#include "Orvane/model/PlaybackInfo.h"
#include "Orvane/player/MOV.h"
#include "Orvane/player/PlayctrlInfo.h"
#include "Pellix/PellixView.h"

#include "platform/ui/services/Haptic.h"
#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Font.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
orvane::MOV film(QString title, std::optional<QString> subtitle = std::nullopt)
{
    return orvane::MOV(std::move(title), std::move(subtitle), std::nullopt, {});
}

struct CountingHaptics : ui::Haptic::Engine {
    CountingHaptics() { ui::Haptic::setEngine(this); }
    ~CountingHaptics() override { ui::Haptic::setEngine(nullptr); }
    void impact(ui::Haptic::Style style) override { light += style == ui::Haptic::Style::Light ? 1 : 0; }
    int light = 0;
};

class FilmBarTest : public ::testing::Test {
protected:
    ui::AnimationsDisabled noMotion;
    orvane::PlaybackInfo playback;
    orvane::PlayctrlInfo controls;
};
} // namespace

TEST_F(FilmBarTest, LabelOnlyWithAFilmAndSliderOnlyWhenSeekable)
{
    struct Case {
        bool hasFilm;
        std::optional<bool> seekable;
        bool label, slider;
    };
    const Case cases[] = {
        {false, true, false, true},   {false, std::nullopt, false, false}, {true, std::nullopt, true, false},
        {true, false, true, false},   {true, true, true, true},
    };
    for (const Case& c : cases) {
        orvane::MOVPlaylistInfo films("Films", {film("Dune")}, c.hasFilm ? 0 : -1);
        playback.setSeekable(c.seekable);
        MOVOSDVideoInfoView bar(films, playback, controls);
        bar.resize(800, 450);
        bar.show();
        EXPECT_EQ(bar.label() != nullptr, c.label) << c.hasFilm;
        EXPECT_EQ(bar.showsLabel(), c.label);
        EXPECT_EQ(bar.showsSlider(), c.slider);
    }
    // A film that arrives or leaves later brings or takes the label.
    orvane::MOVPlaylistInfo films("Films", {film("Dune")}, -1);
    MOVOSDVideoInfoView bar(films, playback, controls);
    films.setMov(films.movs.front());
    ASSERT_NE(bar.label(), nullptr);
    EXPECT_EQ(bar.label()->titleText(), "Dune");
    films.setMov(std::nullopt);
    EXPECT_EQ(bar.label(), nullptr);
}

TEST_F(FilmBarTest, ClickOpensTheStripTheLabelTurnsTransparentInPlaceAndReturnsWhenClosedElsewhere)
{
    CountingHaptics haptics;
    orvane::MOVPlaylistInfo films("Films", {film("Dune", "Part Two")}, 0);
    MOVOSDVideoInfoView bar(films, playback, controls);
    bar.resize(800, 450);
    bar.show();
    MOVVideoInfoLabel* label = bar.label();
    const QRect before = label->geometry();
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_TRUE(controls.showPlaylist());
    EXPECT_EQ(haptics.light, 1);
    EXPECT_FALSE(bar.showsLabel());
    EXPECT_EQ(label->geometry(), before);
    controls.setShowPlaylist(false);
    EXPECT_TRUE(bar.showsLabel());
    EXPECT_EQ(haptics.light, 1);
    // Away from the label and the slider the bar lets the pointer through.
    EXPECT_FALSE(bar.mask().contains(QPoint(700, 100)));
    EXPECT_TRUE(bar.mask().contains(label->mapTo(&bar, label->rect().center())));
}

TEST_F(FilmBarTest, DragSeeksOnceAtReleaseWhileTheEngineMovesOn)
{
    orvane::MOVPlaylistInfo films("Films", {film("Dune")}, 0);
    playback.setSeekable(true);
    playback.setVideoProgress(0.2);
    MOVOSDVideoInfoView bar(films, playback, controls);
    bar.resize(824, 450);
    bar.show();
    pellix::Pellix* control = bar.slider()->control();
    ASSERT_NEAR(control->fraction(), 0.2, 1e-6);
    QSignalSpy seeks(&controls, &orvane::PlayctrlInfo::videoProgressChanged);
    const int half = control->width() / 2;
    QTest::mousePress(control, Qt::LeftButton, {}, QPoint(10, 12));
    QTest::mouseMove(control, QPoint(10 + half / 2, 12));
    playback.setVideoProgress(0.21); // the engine pushes its position meanwhile
    QTest::mouseMove(control, QPoint(10 + half, 12));
    EXPECT_TRUE(seeks.isEmpty());
    EXPECT_NEAR(playback.videoProgress(), 0.2 + half / double(control->width()), 1e-6); // the fill follows
    playback.setVideoProgress(0.22);
    QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(10 + half, 12));
    ASSERT_EQ(seeks.size(), 1);
    EXPECT_NEAR(seeks.at(0).at(0).toDouble(), 0.7, 1.0 / control->width());
    EXPECT_DOUBLE_EQ(controls.videoProgress(), seeks.at(0).at(0).toDouble());
}

TEST_F(FilmBarTest, LeadingInsetShiftsTheContent)
{
    orvane::MOVPlaylistInfo films("Films", {film("Dune")}, 0);
    playback.setSeekable(true);
    MOVOSDVideoInfoView bar(films, playback, controls, QMargins(47, 0, 47, 21));
    bar.resize(900, 400);
    bar.show();
    EXPECT_EQ(bar.label()->mapTo(&bar, QPoint(0, 0)).x(), 59);
    EXPECT_EQ(bar.slider()->x(), 59);
    EXPECT_EQ(bar.slider()->geometry().right(), 900 - 59 - 1);
}

TEST_F(FilmBarTest, TitleWrapsSubtitleStaysOnOneLineAndMissingArtworkIsTheGrayDisc)
{
    const QString longText = QString("A very long words line ").repeated(12);
    struct Case {
        std::optional<QString> subtitle;
        bool showsSubtitle;
    };
    for (const Case& c : {Case{std::nullopt, false}, Case{QStringLiteral("Part Two"), true}}) {
        orvane::MOVPlaylistInfo films("Films", {film("Dune", c.subtitle)}, 0);
        MOVOSDVideoInfoView bar(films, playback, controls);
        bar.resize(600, 400);
        bar.show();
        EXPECT_EQ(bar.label()->showsSubtitle(), c.showsSubtitle);
        EXPECT_EQ(bar.label()->shownSubtitle(), c.subtitle.value_or(QString()));
        EXPECT_FALSE(bar.label()->showsArtwork());
    }
    orvane::MOVPlaylistInfo films("Films", {film(longText, longText)}, 0);
    MOVOSDVideoInfoView bar(films, playback, controls);
    bar.resize(600, 400);
    bar.show();
    MOVVideoInfoLabel* label = bar.label();
    // The label fits the bar once the layout has taken the new width.
    EXPECT_TRUE(QTest::qWaitFor([&] { return label->mapTo(&bar, QPoint(label->width(), 0)).x() <= 600 - 12; }, 10000));
    EXPECT_TRUE(label->shownSubtitle().endsWith(QChar(0x2026)));
    const QFontMetrics title(ui::Font::system(15, QFont::Medium));
    const QFontMetrics subtitle(ui::Font::system(14));
    // The title took more than one line; the subtitle one at most.
    EXPECT_GT(label->height(), 2 * title.height() + subtitle.height());
}
