// The engine's value conversions and the small records built from engine values.
#include "Orvane/engine/MPVError.h"
#include "Orvane/engine/MPVValue.h"
#include "Orvane/model/MPVFilteredMetadata.h"
#include "Orvane/model/MPVTrack.h"
#include "Orvane/model/VideoSize.h"
#include "Orvane/model/VideoTime.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {
mpv_node str(const char* s) { mpv_node n{}; n.format = MPV_FORMAT_STRING; n.u.string = const_cast<char*>(s); return n; }
mpv_node i64(int64_t v) { mpv_node n{}; n.format = MPV_FORMAT_INT64; n.u.int64 = v; return n; }
mpv_node dbl(double v) { mpv_node n{}; n.format = MPV_FORMAT_DOUBLE; n.u.double_ = v; return n; }
mpv_node flg(int v) { mpv_node n{}; n.format = MPV_FORMAT_FLAG; n.u.flag = v; return n; }
} // namespace

TEST(MPVValueTest, ConvertsEachNodeFormat)
{
    EXPECT_TRUE(MPVValue::fromNode(mpv_node{}).isAbsent());
    EXPECT_EQ(*MPVValue::fromNode(str("x")).text(), "x");
    EXPECT_EQ(MPVValue::fromNode(flg(2)).flag(), true);
    EXPECT_EQ(MPVValue::fromNode(flg(0)).flag(), false);
    EXPECT_EQ(MPVValue::fromNode(i64(-7)).integer(), -7);
    EXPECT_EQ(MPVValue::fromNode(dbl(2.5)).number(), 2.5);

    unsigned char raw[] = {0x0A, 0xFF};
    mpv_byte_array bytes{raw, 2};
    mpv_node ba{}; ba.format = MPV_FORMAT_BYTE_ARRAY; ba.u.ba = &bytes;
    EXPECT_EQ(*MPVValue::fromNode(ba).bytes(), QByteArray("\x0A\xFF", 2));
    EXPECT_EQ(debugDescription(ba), "MPV_FORMAT_BYTE_ARRAY 2 bytes AFF");
}

TEST(MPVValueTest, MapKeepsTheLaterOfTwoEqualKeysAndArraysKeepOrder)
{
    mpv_node values[] = {i64(1), i64(2), i64(3)};
    char* keys[] = {const_cast<char*>("a"), const_cast<char*>("b"), const_cast<char*>("a")};
    mpv_node_list list{3, values, keys};
    mpv_node map{}; map.format = MPV_FORMAT_NODE_MAP; map.u.list = &list;
    const MPVValue converted = MPVValue::fromNode(map);
    ASSERT_TRUE(converted.map());
    EXPECT_EQ(converted.map()->size(), 2u);
    EXPECT_EQ(converted.map()->at("a").integer(), 3);

    mpv_node items[] = {i64(1), str("x")};
    mpv_node_list arrayList{2, items, nullptr};
    mpv_node array{}; array.format = MPV_FORMAT_NODE_ARRAY; array.u.list = &arrayList;
    EXPECT_EQ(MPVValue::fromNode(array).array()->at(1).text()->toStdString(), "x");
    EXPECT_EQ(debugDescription(array),
              "MPV_FORMAT_NODE_ARRAY 2 entries\n    [0] MPV_FORMAT_INT64 1\n    [1] MPV_FORMAT_STRING x");
}

TEST(MPVValueTest, UnsupportedFormatsFailWholeWithTheirNumber)
{
    mpv_node osd = str("x");
    osd.format = MPV_FORMAT_OSD_STRING;
    try {
        MPVValue::fromNode(osd);
        FAIL();
    } catch (const MPVError& e) {
        EXPECT_EQ(e, MPVError::unsupportedMPVNodeFormat(2));
    }
    mpv_node items[] = {i64(1), osd};
    mpv_node_list list{2, items, nullptr};
    mpv_node array{}; array.format = MPV_FORMAT_NODE_ARRAY; array.u.list = &list;
    EXPECT_THROW(MPVValue::fromNode(array), MPVError);
}

TEST(MPVValueTest, DoublesPrintShortestWithWholeNumbersKeepingPointZero)
{
    EXPECT_EQ(debugDescription(dbl(10.0)), "MPV_FORMAT_DOUBLE 10.0");
    EXPECT_EQ(shortestDecimal(0.1), "0.1");
    EXPECT_EQ(shortestDecimal(-10), "-10.0");
    EXPECT_EQ(shortestDecimal(84), "84.0");
}

TEST(MPVErrorTest, TextsAndEquality)
{
    EXPECT_EQ(MPVError::unsupportedMPVNodeFormat(6).errorDescription(), "Unsupported node format 6");
    EXPECT_EQ(MPVError::error("x"), MPVError::error("x"));
    EXPECT_NE(MPVError::error("x"), MPVError::error("y"));
    EXPECT_EQ(MPVError::errorOpen().errorDescription(), "cannot open file or stream");
    EXPECT_EQ(qHash(MPVError::error("x")), qHash(MPVError::error("x")));
}

TEST(MPVTrackTest, Labels)
{
    MPVTrack audio(1, MPVTrack::TrackType::audio, true, false, true, false);
    audio.lang = "eng";
    audio.codec = "aac";
    audio.demuxChannelCount = 2;
    audio.demuxSamplerate = 48000;
    EXPECT_EQ(audio.label(), "[English] aac, 2ch, 48kHz (Default)");
    EXPECT_EQ(audio.numberedLabel(), "#1 [English] aac, 2ch, 48kHz (Default)");

    MPVTrack video(1, MPVTrack::TrackType::video, false, false, false, false);
    video.codec = "h264";
    video.demuxW = 1920;
    video.demuxH = 1080;
    video.demuxFps = 29.97002997;
    EXPECT_EQ(video.label(), QStringLiteral("h264, 1920\u00D71080, 29.97fps"));
    video.demuxH.reset();
    EXPECT_EQ(video.label(), "h264, 29.97fps");

    MPVTrack sub(3, MPVTrack::TrackType::sub, false, false, false, false);
    EXPECT_EQ(sub.label(), "");
    sub.lang = "und";
    EXPECT_EQ(sub.label(), "");
    sub.lang = "ENG"; // lookups are exact
    sub.title = "Commentary";
    EXPECT_EQ(sub.label(), "Commentary");

    MPVTrack rate(2, MPVTrack::TrackType::audio, false, false, false, false);
    rate.demuxSamplerate = 22050;
    EXPECT_EQ(rate.label(), "22.05kHz");
}

TEST(VideoTimeTest, ClockTexts)
{
    struct Case { double seconds; unsigned precision; const char* text; } cases[] = {
        {0, 0, "00:00"}, {65, 0, "01:05"}, {3725, 0, "1:02:05"}, {36000, 0, "10:00:00"},
        {65.25, 2, "01:05.25"}, {7.5, 1, "00:07.5"}, {59.999, 0, "00:59"}, {59.999, 1, "00:60.0"},
        {3596400, 0, "End"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VideoTime(c.seconds).string(c.precision), c.text) << c.seconds << " @" << c.precision;
    EXPECT_EQ(VideoTime(10.0004), VideoTime(10.0009));
    EXPECT_NE(VideoTime(10.000), VideoTime(10.001));
    EXPECT_LT(VideoTime(0.9999), VideoTime(1.0));
    EXPECT_EQ((std::optional<VideoTime>(VideoTime(5)) / std::optional<VideoTime>(VideoTime(10))), 0.5);
    EXPECT_FALSE((std::optional<VideoTime>() / std::optional<VideoTime>(VideoTime(10))).has_value());
}

TEST(VideoSizeTest, ResolutionsMatchExactSizesOnly)
{
    using R = VideoSize::Resolution;
    EXPECT_EQ((VideoSize{1920, 1080}.resolution()), R::FHD);
    EXPECT_EQ((VideoSize{2048, 1080}.resolution()), R::_2K);
    EXPECT_EQ(VideoSize::lineLabel(R::_2K), "1080p");
    EXPECT_EQ(VideoSize::aspectLabel(R::_2K), "1:1.77");
    EXPECT_EQ(VideoSize::abbreviation(R::UHD), "4K");
    EXPECT_FALSE((VideoSize{1920, 1088}.resolution()));
    EXPECT_FALSE((VideoSize{720, 576}.resolution()));
    EXPECT_EQ(VideoSize::resolutionFromRawValue("Full HD"), R::FHD);
    EXPECT_FALSE(VideoSize::resolutionFromRawValue("FHD"));
}

TEST(MPVFilteredMetadataTest, DecodesKnownTextKeys)
{
    MPVValue::Map map{{"Title", MPVValue(QStringLiteral("T"))}, {"Track", MPVValue(QStringLiteral("3"))},
                      {"Other", MPVValue(int64_t(1))}};
    EXPECT_EQ(MPVFilteredMetadata::decode(map).debugDescription(), "title: T, track: 3");
    EXPECT_EQ(MPVFilteredMetadata{}.debugDescription(), "");
    EXPECT_THROW(MPVFilteredMetadata::decode({{"Album", MPVValue(int64_t(1))}}), MPVError);
}
