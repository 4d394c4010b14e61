/*
 * Opens the add-source forms in a window, checks their main controls and saves pictures of them in
 * light and dark. The routes the forms load from wait on one shared future, so a pressed form
 * stays in its starting state for as long as the second picture needs. Tests fill a form and hand
 * it to shoot, which takes the idle picture, presses Subscribe and takes the starting one; the
 * file-picking test saves only an idle picture. TearDown then opens the gate, and the 404 replies
 * end the pending work with an alert.
 */
#include "tests/app/playlists/FormsFixture.h"

#include "app/playlists/NewPlaylistView.h"
#include "app/playlists/NewStalkerView.h"
#include "app/playlists/NewXtreamView.h"
#include "app/playlists/PickedFileView.h"
#include "app/playlists/SubscribeForms.h"
#include "app/ui/PaletteView.h"
#include "platform/ui/controls/Fields.h"
#include "platform/ui/controls/FormView.h"
#include "platform/ui/navigation/NavigationBar.h"
#include "platform/ui/testing/Screenshot.h"
#include "platform/ui/theme/Theme.h"

#include <QLabel>

#include <functional>
#include <future>

namespace {

// Each form idle, then starting (its source held back by the server), in light and dark.
class SubscribeFormsScreenshotTest : public FormsFixture, public ::testing::WithParamInterface<ui::Appearance> {
protected:
    void SetUp() override
    {
        // Applied before the base set-up, so whatever that set-up creates already starts in the
        // appearance under test.
        ui::Theme::shared().setAppearance(GetParam());
        ui::Theme::shared().applyToApplication();
        FormsFixture::SetUp();
        // A shared future can be copied into all three handlers and waited on many times, so a
        // single set_value frees every held request and lets later ones through at once.
        const std::shared_future<void> held = release.get_future().share();
        auto hold = [held](const testsupport::LoopbackServer::Request&) {
            held.wait();
            // Once released, the request fails, so no source comes out of these tests.
            return Reply{404, "held"};
        };
        server.route("GET", "/held.m3u", hold);
        server.route("GET", "/player_api.php", hold);
        server.route("GET", "/c/portal.php", hold);
    }
    void TearDown() override
    {
        // This must come before the wait for the alert: until the gate opens, the held requests
        // get no reply and the form cannot fail.
        release.set_value();
        // The pointer is null when shoot never ran, as in the file-picking test, or when the form
        // is already deleted. No alert is awaited then.
        if (QPointer<NewSourceForm> form = shown) {
            // The held sources now fail; their alerts close before the window goes.
            EXPECT_TRUE(takeAlert());
        }
        FormsFixture::TearDown();
        ui::Theme::shared().setAppearance(ui::Appearance::System);
        ui::Theme::shared().applyToApplication();
    }
    QString path(const QString& what) const
    {
        // For "xtream-idle" in dark this ends in "add-source-xtream-idle-dark.png".
        return QStringLiteral(MIRELO_TEST_BUILD_DIR) + "/screenshots/add-source-" + what +
               (GetParam() == ui::Appearance::Dark ? "-dark.png" : "-light.png");
    }

    // Shoots the form idle, presses Subscribe and shoots it starting.
    void shoot(NewSourceForm* form, const QString& name, const QString& title)
    {
        shown = form;
        auto* navigation = form->navigationController();
        ASSERT_TRUE(navigation);
        EXPECT_EQ(form->title(), title);
        EXPECT_EQ(form->paletteView()->swatchCount(), 15);
        EXPECT_GE(form->subscribeButton()->width(), form->width() / 2) << "the button spans the form";
        EXPECT_FALSE(form->subscribeButton()->isLoading());
        // The whole window is grabbed, not the form alone, so the picture also shows how the form
        // sits in it.
        ASSERT_TRUE(ui::Screenshot::save(ui::Screenshot::grab(window.get()), path(name + "-idle")));

        press(form);
        EXPECT_EQ(form->state(), SubscribeState::starting);
        EXPECT_TRUE(form->subscribeButton()->isLoading());
        ASSERT_TRUE(ui::Screenshot::save(ui::Screenshot::grab(window.get()), path(name + "-starting")));
    }

    std::promise<void> release;
    QPointer<NewSourceForm> shown;
};

} // namespace

TEST_P(SubscribeFormsScreenshotTest, PlaylistByAddress)
{
    SubscribeForms::presentNewPlaylist(UserInput::SubscribeType::newPlaylistFromURL, *manager, root);
    auto* form = presentedForm<NewPlaylistView>();
    ASSERT_TRUE(form);
    // This must match the held route in SetUp, or the form would not stay in starting for its
    // second picture.
    form->urlField()->setText(server.url(QStringLiteral("/held.m3u")).toString());
    form->titleField()->setText(QStringLiteral("News"));
    EXPECT_EQ(form->syncFooter()->text(), "add playlist across all your devices");
    shoot(form, QStringLiteral("playlist-url"), QStringLiteral("New Playlist"));
}

TEST_P(SubscribeFormsScreenshotTest, PlaylistFromTwoFilesWithSyncOff)
{
    SubscribeForms::presentNewPlaylist(UserInput::SubscribeType::newPlaylistFromFile, *manager, root);
    auto* form = presentedForm<NewPlaylistView>();
    ASSERT_TRUE(form);
    // Neither file is written to disk, as the test never presses Subscribe and only looks at the
    // list.
    form->addPickedFiles({QUrl::fromLocalFile(home.path() + QStringLiteral("/Sports.m3u")),
                          QUrl::fromLocalFile(home.path() + QStringLiteral("/Films.txt"))});
    form->togglePushToICloud();
    // Lets queued events run first, so that the rows and the footer are up to date when they are
    // counted and grabbed.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->findChildren<PickedFileView*>().size(), 2);
    EXPECT_EQ(form->syncFooter()->text(), "add playlist to this device only");
    ASSERT_TRUE(ui::Screenshot::save(ui::Screenshot::grab(window.get()), path(QStringLiteral("playlist-files-idle"))));
}

TEST_P(SubscribeFormsScreenshotTest, XtreamAccount)
{
    SubscribeForms::presentNewXtream(*manager, root);
    auto* form = presentedForm<NewXtreamView>();
    ASSERT_TRUE(form);
    form->urlField()->setText(server.url(QString()).toString());
    form->usernameField()->setText(QStringLiteral("alice"));
    form->passwordField()->setText(QStringLiteral("s3cret"));
    shoot(form, QStringLiteral("xtream"), QStringLiteral("New Xtream Codes"));
}

TEST_P(SubscribeFormsScreenshotTest, StalkerPortal)
{
    SubscribeForms::presentNewStalker(*manager, root);
    auto* form = presentedForm<NewStalkerView>();
    ASSERT_TRUE(form);
    form->urlField()->setText(server.url(QStringLiteral("/c/")).toString());
    form->macField()->setText(QStringLiteral("00:1A:79:00:00:01"));
    shoot(form, QStringLiteral("stalker"), QStringLiteral("New Stalker Portal"));
}

INSTANTIATE_TEST_SUITE_P(Appearances, SubscribeFormsScreenshotTest,
                         ::testing::Values(ui::Appearance::Light, ui::Appearance::Dark),
                         [](const auto& info) { return std::string(info.param == ui::Appearance::Dark ? "Dark" : "Light"); });
