// Decoding the replies of large portals: a 50,000-channel "get_all_channels" reply turned into
// playlist channels, and a 50,000-entry film page.
#include "app/stb/STBChannel.h"
#include "app/stb/STBGenre.h"
#include "app/stb/STBOrderedList.h"
#include "app/stb/STBReplyDecoding.h"
#include "app/stb/STBStream.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kEntries = 50000;
constexpr int kGenres = 200;

QByteArray genresReply()
{
    QByteArray json = "{\"js\":[";
    for (int i = 0; i < kGenres; ++i)
        json += (i ? "," : "") + QStringLiteral(R"({"id":"%1","title":"Genre %1","alias":"g%1","censored":0,"number":%1})")
                                     .arg(i).toUtf8();
    return json + "]}";
}

QByteArray channelsReply()
{
    QByteArray json = R"({"js":{"total_items":50000,"max_page_items":14,"selected_item":0,"cur_page":0,"data":[)";
    for (int i = 0; i < kEntries; ++i)
        json += (i ? "," : "") + QStringLiteral(R"({"id":"%1","name":"Channel %1 HD","number":"%1","tv_genre_id":"%2",)"
                                                R"("cmd":"ffmpeg http://localhost/ch/%1_","logo":"http://logo.example/c/%1.png",)"
                                                R"("censored":0,"hd":1,"use_http_tmp_link":"0","status":1})")
                                     .arg(i).arg(i % kGenres).toUtf8();
    return json + "]}}";
}

QByteArray filmsReply()
{
    QByteArray json = R"({"js":{"total_items":50000,"max_page_items":14,"selected_item":0,"cur_page":1,"data":[)";
    for (int i = 0; i < kEntries; ++i)
        json += (i ? "," : "") + QStringLiteral(
            R"({"id":"%1","name":"Film %1","description":"A film about the number %1 and its friends.",)"
            R"("director":"Some One, Other One","actors":"A, B, C, D","year":"2019","age":"12+","genres_str":"Drama, Crime",)"
            R"("rating_imdb":"7.%2","rating_kinopoisk":7.1,"rating":"6.5","cmd":"ffmpeg /media/%1.mpg",)"
            R"("screenshot_uri":"http://img.example/%1.jpg","time":"%3","category_id":"12","genre_id_1":"3","genre_id_2":"4",)"
            R"("hd":1,"is_movie":1,"is_series":0,"has_files":1,"lock":0,"fav":0,"for_rent":0,"added":"2020-01-01 00:00:00"})")
                                     .arg(i).arg(i % 10).arg(80 + i % 60).toUtf8();
    return json + "]}}";
}

void BM_AllChannelsToPlaylist(benchmark::State& state)
{
    const QByteArray genresBody = genresReply();
    const QByteArray channelsBody = channelsReply();
    for (auto _ : state) {
        const auto genres = STB::decodeReply<QList<STB::Genre>>(genresBody);
        const auto page = STB::decodeReply<STB::OrderedList<STB::Channel>>(channelsBody);
        const auto titles = STB::Channel::genreTitles(genres);
        QList<M3U::Channel> channels;
        channels.reserve(page.data.size());
        for (const auto& channel : page.data)
            if (auto mapped = channel.channel(titles))
                channels.append(std::move(*mapped));
        benchmark::DoNotOptimize(channels);
    }
    state.counters["bytes"] = double(channelsBody.size());
}
BENCHMARK(BM_AllChannelsToPlaylist)->Unit(benchmark::kMillisecond);

void BM_FilmPageDecode(benchmark::State& state)
{
    const QByteArray body = filmsReply();
    for (auto _ : state) {
        auto page = STB::decodeReply<STB::OrderedList<STB::Stream>>(body);
        benchmark::DoNotOptimize(page);
    }
    state.counters["bytes"] = double(body.size());
}
BENCHMARK(BM_FilmPageDecode)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
