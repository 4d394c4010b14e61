// The channel bar: its tags, its guide look-ups and their order, the label's click, and the slider
// that shows only for seekable streams.
#include "app/player/M3UChannelLabel.h"
#include "app/player/M3UOSDChannelView.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"

#include "Orvane/model/PlaybackInfo.h"
#include "Orvane/player/PlayctrlInfo.h"
#include "Pellix/PellixView.h"

#include "platform/ui/services/Haptic.h"
#include "platform/ui/theme/Animation.h"

#include "tests/app/player/ChannelBarTestSupport.h"
#include "tests/support/TempHome.h"

#include <QSignalSpy>
#include <QTest>

#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

using namespace channelbartest;
using Program = M3UChannelLabel::ProgramState;

namespace {
// A fast guide answers within the call that asked: the signal may be in already.
bool heard(QSignalSpy& spy) { return !spy.isEmpty() || spy.wait(10000); }

// Occupies every thread that runs database reads until released, so look-ups stay in flight.
class HeldReaders {
public:
    static constexpr int threads = 16; // the pool's background threads
    HeldReaders()
    {
        for (int i = 0; i < threads; ++i)
            platform::sql::DatabasePool::runInBackground([this] {
                std::unique_lock lock(mutex_);
                ++started_;
                changed_.notify_all();
                changed_.wait(lock, [this] { return released_; });
            });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return started_ == threads; });
    }
    ~HeldReaders() { release(); }
    void release()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int started_ = 0;
    bool released_ = false;
};
} // namespace

TEST(M3UChannelLabelTags, PlaylistGroupNumberAndProgramme)
{
    EPG::ProgramInfo evening;
    evening.title = QStringLiteral("Evening Report");
    struct Case {
        M3U::Channel channel;
        Program program;
        QString tags;
    };
    const Case cases[] = {
        {channel(11, "News 1", {{"group-title", "News"}}), Program(evening), "#Home  #News  #12  #Evening Report"},
        {channel(11, "News 1", {{"group-title", "News"}}), Program(std::in_place), "#Home  #News  #12"},
        {channel(11, "News 1", {{"group-title", "News"}}), std::nullopt, "#Home  #News  #12"},
        {channel(0, "No group"), std::nullopt, "#Home  #⏤⏤  #1"},
        {channel(0, "Empty group", {{"group-title", ""}}), std::nullopt, "#Home  #⏤⏤  #1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(M3UChannelLabel::tagsText("Home", c.channel, c.program), c.tags);

    struct Logo {
        QString value;
        bool shown;
    };
    const Logo logos[] = {
        {"http://127.0.0.1:9/logo.png", true},
        {"https://127.0.0.1:9/logo.png", true},
        {"not a url", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    for (const Logo& l : logos)
        EXPECT_EQ(M3UChannelLabel::logoURL(channel(0, "x", {{"tvg-logo", l.value}})).has_value(), l.shown) << l.value.toStdString();
}

namespace {
struct CountingHaptics : ui::Haptic::Engine {
    CountingHaptics() { ui::Haptic::setEngine(this); }
    ~CountingHaptics() override { ui::Haptic::setEngine(nullptr); }
    void impact(ui::Haptic::Style style) override { light += style == ui::Haptic::Style::Light ? 1 : 0; }
    int light = 0;
};

class ChannelBarTest : public testsupport::TempHomeTest {
protected:
    ChannelBarTest()
    {
        guide.add("news.uk", "News One", "Evening Report");
        guide.add("film.uk", "Film Four", "Late Film");
    }

    static void play(M3U::PlaylistInfo& info, const M3U::Channel& current) { info.setChannel(current); }
    // A new playlist model picks its current channel a turn later: the first channel here.
    static void waitForFirstChannel(M3U::PlaylistInfo& info)
    {
        QSignalSpy picked(&info.observed(), &M3U::PlaylistInfoObserved::channelChanged);
        ASSERT_TRUE(picked.wait(10000));
    }

    ui::AnimationsDisabled noMotion;
    GuideFixture guide;
    orvane::PlaybackInfo playback;
    orvane::PlayctrlInfo controls;
};
} // namespace

TEST_F(ChannelBarTest, LooksUpByNameBeforeIdOnShowAndOnAChangeToAnotherChannel)
{
    const M3U::Channel byName = channel(11, "News", {{"group-title", "News"}, {"tvg-name", "News One"}});
    const M3U::Channel nameMissesId = channel(2, "Miss", {{"tvg-name", "Nobody"}, {"tvg-id", "film.uk"}});
    const M3U::Channel byId = channel(3, "Film", {{"tvg-id", "film.uk"}});
    const M3U::Channel bare = channel(4, "Bare", {{"group-title", "Misc"}});
    M3U::PlaylistInfo info(playlist("Home"), {byName, nameMissesId, byId, bare}, {});
    M3UOSDChannelView bar(info, playback, controls, guide.pool);
    EXPECT_EQ(bar.label(), nullptr); // no channel, no label
    waitForFirstChannel(info);
    play(info, byName);
    M3UChannelLabel* label = bar.label();
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->programInfo().has_value());

    QSignalSpy looked(label, &M3UChannelLabel::programLookedUp);
    bar.resize(800, 450);
    bar.show(); // the first showing looks up
    ASSERT_TRUE(heard(looked));
    EXPECT_EQ(label->tagsText(), "#Home  #News  #12  #Evening Report");

    struct Step {
        M3U::Channel channel;
        QString tags;
        bool present;
    };
    const Step steps[] = {
        {nameMissesId, "#Home  #⏤⏤  #3", true}, // the name decides: the id is never tried
        {byId, "#Home  #⏤⏤  #4  #Late Film", true},
        {bare, "#Home  #Misc  #5", false},      // nothing to look up with
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.channel.title.toStdString());
        looked.clear();
        play(info, s.channel);
        EXPECT_EQ(bar.label(), label); // one label, kept with its state
        ASSERT_TRUE(heard(looked));
        EXPECT_EQ(label->tagsText(), s.tags);
        EXPECT_EQ(label->programInfo().has_value(), s.present);
    }

    // The same channel again starts nothing.
    looked.clear();
    play(info, bare);
    QCoreApplication::processEvents();
    EXPECT_TRUE(looked.isEmpty());
}

TEST_F(ChannelBarTest, AnAnswerForAChannelNoLongerShownIsDropped)
{
    const M3U::Channel first = channel(0, "First", {{"tvg-name", "News One"}});
    const M3U::Channel second = channel(1, "Second", {{"tvg-id", "film.uk"}});
    M3U::PlaylistInfo info(playlist("Home"), {first, second}, {});
    M3UOSDChannelView bar(info, playback, controls, guide.pool);
    waitForFirstChannel(info);
    QSignalSpy looked(bar.label(), &M3UChannelLabel::programLookedUp);
    HeldReaders held;
    bar.show();              // look-up for the first channel in flight
    play(info, second);      // and overtaken before it answers
    held.release();
    ASSERT_TRUE(heard(looked));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.label()->programInfo().has_value(); }, 10000));
    EXPECT_EQ(bar.label()->tagsText(), "#Home  #⏤⏤  #2  #Late Film");
    EXPECT_EQ(looked.size(), 1); // the first answer never landed
}

TEST_F(ChannelBarTest, AMissingGuideOnlyShortensTheTags)
{
    QTemporaryDir elsewhere;
    auto empty = platform::sql::DatabasePool::open(elsewhere.filePath("empty.store")); // no tables: every read fails
    const M3U::Channel news = channel(11, "News", {{"group-title", "News"}, {"tvg-name", "News One"}});
    M3U::PlaylistInfo info(playlist("Home"), {news}, {});
    M3UOSDChannelView bar(info, playback, controls, empty);
    waitForFirstChannel(info);
    QSignalSpy looked(bar.label(), &M3UChannelLabel::programLookedUp);
    bar.show();
    ASSERT_TRUE(heard(looked));
    ASSERT_TRUE(bar.label()->programInfo().has_value()); // looked up, and nothing found
    EXPECT_FALSE(bar.label()->programInfo()->has_value());
    EXPECT_EQ(bar.label()->tagsText(), "#Home  #News  #12");
    EXPECT_EQ(bar.label()->titleText(), "News");
}

TEST_F(ChannelBarTest, LabelClickTogglesTheListAndTheRowKeepsItsPlaceWhileItShows)
{
    CountingHaptics haptics;
    const M3U::Channel news = channel(11, "News", {{"group-title", "News"}});
    M3U::PlaylistInfo info(playlist("Home"), {news}, {});
    M3UOSDChannelView bar(info, playback, controls, guide.pool);
    waitForFirstChannel(info);
    bar.resize(800, 450);
    bar.show();
    M3UChannelLabel* label = bar.label();
    const QRect before = label->geometry();
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_TRUE(controls.showPlaylist());
    EXPECT_EQ(haptics.light, 1);
    EXPECT_FALSE(label->isVisibleTo(&bar));
    EXPECT_EQ(label->geometry(), before);
    controls.setShowPlaylist(false);
    EXPECT_TRUE(label->isVisibleTo(&bar));
    // Away from the label and the slider the bar lets the pointer through.
    EXPECT_FALSE(bar.mask().contains(QPoint(700, 100)));
    EXPECT_TRUE(bar.mask().contains(label->mapTo(&bar, label->rect().center())));
}

TEST_F(ChannelBarTest, SliderOnlyForSeekableStreamsAndItsReleaseSeeksOnce)
{
    const M3U::Channel film = channel(0, "Film");
    M3U::PlaylistInfo info(playlist("Home"), {film}, {});
    M3UOSDChannelView bar(info, playback, controls, guide.pool);
    waitForFirstChannel(info);
    bar.resize(800, 450);
    bar.show();
    struct Case {
        std::optional<bool> seekable;
        bool slider;
    };
    for (const Case& c : {Case{std::nullopt, false}, Case{false, false}, Case{true, true}}) {
        playback.setSeekable(c.seekable);
        EXPECT_EQ(bar.showsSlider(), c.slider);
    }
    playback.setVideoProgress(0.25);
    pellix::Pellix* control = bar.slider()->control();
    EXPECT_DOUBLE_EQ(control->fraction(), 0.25);
    QSignalSpy seeks(&controls, &orvane::PlayctrlInfo::videoProgressChanged);
    const double third = control->width() / 4.0;
    QTest::mousePress(control, Qt::LeftButton, {}, QPoint(10, 12));
    QTest::mouseMove(control, QPoint(10 + int(third), 12));
    playback.setVideoProgress(0.26); // the engine goes on meanwhile
    QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(10 + int(third), 12));
    ASSERT_EQ(seeks.size(), 1);
    EXPECT_NEAR(seeks.at(0).at(0).toDouble(), 0.25 + int(third) / double(control->width()), 1e-6);
}
