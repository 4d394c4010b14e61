// Source information: which sections show for a source never downloaded, without developer mode,
// and the sibling sources found through the shared guide (the source itself never among them).
#include "app/guidescreens/TVGInfoView.h"

#include "platform/settings/AppDefaults.h"
#include "platform/settings/SettingsKeys.h"

#include "tests/app/guidescreens/GuideScreensTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace guidescreenstest;

namespace {

class TVGInfoViewTest : public GuideScreensFixture {
protected:
    void setDeveloperMode(bool on)
    {
        platform::settings::AppDefaults<bool>(false, platform::settings::keys::mainDeveloperMode).setValue(on);
    }
    void TearDown() override { setDeveloperMode(false); }

    std::unique_ptr<TVGInfoView> shown(const EPG::TVG& tvg)
    {
        auto view = std::make_unique<TVGInfoView>(tvg, M3U::Playlist{}, services);
        view->resize(500, 900);
        QSignalSpy loaded(view.get(), &TVGInfoView::loaded);
        view->show();
        EXPECT_TRUE(waitUntil([&] { return !loaded.isEmpty(); }));
        return view;
    }
};

TEST_F(TVGInfoViewTest, SectionsFollowWhatIsStoredAndTheDeveloperMode)
{
    // Never downloaded: the address row alone, and in developer mode empty checksums.
    const EPG::TVG fresh = pool->write([](platform::sql::Database& db) {
        EPG::TVG tvg = EPG::TVG::withURL(QUrl("http://user:pass@127.0.0.1:9/get.php?username=alice&password=secret"));
        tvg.save(db);
        return tvg;
    });
    auto plain = shown(fresh);
    EXPECT_EQ(plain->sectionTitles(), QStringList{""});
    ASSERT_EQ(plain->rows().size(), 1);
    EXPECT_FALSE(plain->rows()[0].first.contains("secret")) << "the address is shown without its credentials";
    EXPECT_FALSE(plain->rows()[0].first.contains("pass@"));
    EXPECT_FALSE(plain->sibilings());

    setDeveloperMode(true);
    EXPECT_EQ(shown(fresh)->sectionTitles(), (QStringList{"", "Checksums"}));

    // A guide shared by two sources, an answer without ETag.
    auto tvg = storeSource(QUrl("http://127.0.0.1:9/a.xml"), utc(14, 9));
    tvg.response = EPG::HttpResponse{304, std::nullopt};
    pool->write([&](platform::sql::Database& db) { tvg.save(db); });
    storeSource(QUrl("http://127.0.0.1:9/b.xml"), utc(14, 10), tvg.guideId);
    auto shared = shown(tvg);
    ASSERT_TRUE(shared->sibilings());
    ASSERT_EQ(shared->sibilings()->size(), 1u);
    EXPECT_EQ(shared->sibilings()->front().url, QUrl("http://127.0.0.1:9/b.xml"));
    EXPECT_EQ(shared->sectionTitles(), (QStringList{"", "Associated Guide", "HTTP Response", "Checksums", "Guide"}));
    const auto rows = shared->rows();
    EXPECT_TRUE(rows.contains(qMakePair(QStringLiteral("Status Code"), QStringLiteral("304"))));
    EXPECT_FALSE(std::any_of(rows.begin(), rows.end(), [](const auto& row) { return row.first == "ETag"; }));

    setDeveloperMode(false);
    EXPECT_EQ(shown(tvg)->sectionTitles(), (QStringList{"", "Associated Guide"}));
}

} // namespace
