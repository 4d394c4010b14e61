// The source sheets as a person sees them, light and dark, wide and narrow.
#include "tests/app/storage/manager/ManagerFixture.h"

#include "app/playlists/M3UGroupsView.h"
#include "app/playlists/PlaylistEditView.h"
#include "app/playlists/PlaylistExportView.h"
#include "app/playlists/PlaylistInfoView.h"
#include "app/ui/PaletteView.h"
#include "platform/ui/testing/Screenshot.h"
#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Theme.h"

#include <QLabel>
#include <QListView>

namespace {

// Parameter of the suite: one appearance at one width. The height follows from the width, so 1024
// gives a 1024 by 768 sheet and 390 gives 390 by 844.
struct Shot {
    ui::Appearance appearance;
    int width;
    QSize size() const { return QSize(width, width > 500 ? 768 : 844); }
    // Names the image file and, through the suite's name generator, the test instance. Width 390
    // in dark gives "390-dark".
    QString tag() const { return QString("%1-%2").arg(width).arg(appearance == ui::Appearance::Dark ? "dark" : "light"); }
};

class SourceSheetsScreenshotTest : public ManagerFixture, public ::testing::WithParamInterface<Shot> {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        ui::Theme::shared().setAppearance(GetParam().appearance);
        ui::Theme::shared().applyToApplication();
    }
    void TearDown() override
    {
        // The theme is shared by the whole process, so the appearance goes back to System here;
        // otherwise the last shot's look would carry into later tests.
        ui::Theme::shared().setAppearance(ui::Appearance::System);
        ui::Theme::shared().applyToApplication();
        ManagerFixture::TearDown();
    }
    QImage shoot(ui::ViewController* sheet, const QString& what)
    {
        const QImage image = ui::Screenshot::render(sheet, GetParam().size());
        ui::Screenshot::save(image, QStringLiteral(MIRELO_TEST_BUILD_DIR) + "/screenshots/source-" + what + "-" + GetParam().tag() + ".png");
        return image;
    }
    M3U::PlaylistEdits edits() { return M3U::PlaylistEdits(pool, provider.get(), persistence.get()); }
    // Held as a member so that it is built before SetUp and lives until after TearDown, which
    // covers each render in between.
    ui::AnimationsDisabled still;
};

} // namespace

TEST_P(SourceSheetsScreenshotTest, SheetsShowTheirRowsAndControls)
{
    M3U::Playlist p = newPlaylist(QUrl(QStringLiteral("http://tv.test/get.php?username=ann&password=s3cret&type=m3u_plus")), true,
                                  QStringLiteral("Evening Sports"));
    p.color = 0x8755C4;
    // Three comma-separated guide addresses, which the info sheet is expected to split into three
    // cards.
    p.configuration.extm3uAttributes.insert(QStringLiteral("x-tvg-url"),
                                            QStringLiteral("http://g.test/one.xml,http://g.test/two.xml,http://g.test/three.xml"));
    p.configuration.etag = QStringLiteral("\"5f2a\"");
    p = insert(p, {channel("One", "http://s/1", "News"), channel("Two", "http://s/2", "Sport"), channel("Three", "http://s/3", "Kids")});
    // Set after the insert, so only this local copy, the one handed to the sheets, carries the
    // size.
    p.configuration.size = 48213;

    auto* info = new PlaylistInfoView(p, std::nullopt,
                                      {{std::nullopt, true, M3U::RefreshFrequency::weekly}, edits(),
                                       [](const QUrl& url) {
                                           // Each guide address is drawn as a plain label of its
                                           // host and path, such as "g.test/one.xml".
                                           auto* card = new QLabel(url.host() + url.path());
                                           card->setAlignment(Qt::AlignCenter);
                                           card->setStyleSheet("background: rgba(128,128,128,0.25); border-radius: 12px;");
                                           return card;
                                       },
                                       {}});
    // Each shot deletes its sheet with the window it was shown in: check first.
    EXPECT_EQ(info->guideCards().size(), 3);
    EXPECT_NE(info->row("Etag"), nullptr);
    EXPECT_NE(info->row("Update Frequency"), nullptr);
    shoot(info, "info");

    auto* edit = new PlaylistEditView(p, edits());
    EXPECT_EQ(edit->palette()->swatchCount(), 15);
    shoot(edit, "edit");

    auto* groups = new M3UGroupsView(p, edits());
    // Switches off the second of three groups, as rows count from zero. The row must stay in the
    // list, so the count is still 3 and only its enabled flag changes.
    groups->model()->toggle(1);
    EXPECT_EQ(groups->model()->rowCount(), 3);
    EXPECT_FALSE(groups->model()->groups()[1].enabled);
    shoot(groups, "groups");

    auto* exporter = new PlaylistExportView(p, pool);
    EXPECT_EQ(exporter->buttonText(), "Evening Sports.m3u");
    shoot(exporter, "export");
}

// GoogleTest accepts only letters, digits and underscores in these names, so "1024-light" becomes
// "1024_light".
INSTANTIATE_TEST_SUITE_P(Looks, SourceSheetsScreenshotTest,
                         ::testing::Values(Shot{ui::Appearance::Light, 1024}, Shot{ui::Appearance::Dark, 1024},
                                           Shot{ui::Appearance::Light, 390}, Shot{ui::Appearance::Dark, 390}),
                         [](const auto& info) { return info.param.tag().replace('-', '_').toStdString(); });
