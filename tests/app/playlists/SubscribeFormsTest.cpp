/*
 * Drives the add-source forms from input to stored result against a loopback server. A test
 * presents a form, fills it and presses Subscribe, then checks the alert or, once the form has
 * closed, the stored playlist and the provider's subscription record. Replies of the live sources
 * pass through a gate, streamsHeld, which SetUp opens at once; one test closes it again to catch a
 * form in the middle of its work. Other tests cover the file picker, the titles and messages made
 * from file names, secrets in failure alerts and the animated sync row.
 */
#include "tests/app/playlists/FormsFixture.h"
#include "tests/app/storage/manager/LiveSourcesServer.h"

#include "app/playlists/DocumentPicker.h"
#include "app/playlists/NewPlaylistView.h"
#include "app/playlists/NewStalkerView.h"
#include "app/playlists/NewXtreamView.h"
#include "app/playlists/SubscribeForms.h"
#include "app/ui/PaletteColors.h"
#include "platform/ui/controls/Fields.h"
#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Theme.h"

#include "tests/support/Contrast.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QRegularExpression>

#include <functional>
#include <future>


using testsupport::runTask;

namespace {

// Two entries, one with a group and one without, so a successful add stores two channels.
constexpr char kTwoChannels[] = "#EXTM3U\n#EXTINF:-1 group-title=\"News\",One\nhttp://s/1\n#EXTINF:-1,Two\nhttp://s/2\n";

class SubscribeFormsTest : public FormsFixture {
protected:
    void SetUp() override
    {
        FormsFixture::SetUp();
        // The handler reads streamsHeld anew at each call, so a test can put in a new gate after
        // the routes are set. It waits on its own copy of the future.
        storagetest::serveLiveSources(server, [this] {
            std::shared_future<void> held = streamsHeld;
            held.wait();
        });
        // Opens the gate for ordinary tests, whose replies then come without delay.
        streamsRelease.set_value();
    }

    // Writes a file into the test's home folder and returns its path. The QFile closes when the
    // function returns, so the contents are on disk before a form reads them.
    QString file(const QString& name, const QByteArray& contents)
    {
        const QString path = home.path() + QStringLiteral("/") + name;
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(contents);
        return path;
    }
    // Exactly one stored playlist and one record, with the form's colour and this shared flag.
    void expectOneSource(const QUrl& url, qint64 color, bool shared)
    {
        // The counts come after settling, since a second copy that arrives late would escape an
        // earlier check.
        settle();
        const QList<M3U::Playlist> stored = playlists();
        // The size checks here are ASSERTs because the lines after them index element 0, which an
        // empty list does not have.
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored[0].url, url);
        EXPECT_EQ(stored[0].color, color);
        EXPECT_EQ(stored[0].isShared, shared);
        ASSERT_EQ(provider->subscriptions().size(), 1);
        EXPECT_EQ(provider->subscriptions()[0].color, color);
        EXPECT_EQ(provider->subscriptions()[0].shared, shared);
    }
    // A second press for the same source: the manager's refusal, the form open and idle.
    void expectRefusedAgain(NewSourceForm* form)
    {
        press(form);
        const auto alert = takeAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, "New Playlist Failed");
        EXPECT_EQ(alert->message, "Playlist already subscribed.");
        EXPECT_TRUE(isFormOpen());
        EXPECT_EQ(form->state(), SubscribeState::idle);
        EXPECT_FALSE(form->subscribeButton()->isLoading());
    }

    std::promise<void> streamsRelease;
    // Must stay declared after streamsRelease: members are initialised in order, and this one
    // takes its future from that promise.
    std::shared_future<void> streamsHeld = streamsRelease.get_future().share();
};

} // namespace

TEST_F(SubscribeFormsTest, APlaylistByAddressIsAddedOnceAndTheFormCloses)
{
    server.serve("/list.m3u", kTwoChannels);
    SubscribeForms::presentNewPlaylist(UserInput::SubscribeType::newPlaylistFromURL, *manager, root);
    auto* form = presentedForm<NewPlaylistView>();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->pushToICloud());
    EXPECT_TRUE(PaletteColors::paletteColors().contains(form->selectedColor()));

    // Invalid input: at once, nothing starts.
    form->titleField()->setText(QStringLiteral("News"));
    // The title is filled in but the address is still empty, which is enough to refuse the input.
    press(form);
    auto alert = takeAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "New Playlist Failed");
    EXPECT_EQ(alert->message, "Input is invalid");
    EXPECT_FALSE(form->subscribeButton()->isLoading());

    const QUrl url = server.url(QStringLiteral("/list.m3u"));
    // The spaces around the address must be trimmed, because the stored address is compared with
    // the plain one below.
    form->urlField()->setText(QStringLiteral(" ") + url.toString() + QStringLiteral(" "));
    // Read before the press, as the form is no longer there to ask once it has closed.
    const qint64 color = NewSourceForm::colorValue(form->selectedColor());
    press(form);
    EXPECT_EQ(form->state(), SubscribeState::starting);
    EXPECT_TRUE(form->subscribeButton()->isLoading());
    press(form); // ignored while starting
    waitUntilClosed();
    expectOneSource(url, color, true);
    EXPECT_EQ(playlists()[0].title, "News");
    // A single request shows that the second press started no second load.
    EXPECT_EQ(server.requestCount("/list.m3u"), 1u);

    SubscribeForms::presentNewPlaylist(UserInput::SubscribeType::newPlaylistFromURL, *manager, root);
    form = presentedForm<NewPlaylistView>();
    form->urlField()->setText(url.toString());
    // The title differs from the stored one, so the refusal must rest on the address.
    form->titleField()->setText(QStringLiteral("Again"));
    expectRefusedAgain(form);
    EXPECT_EQ(form->urlField()->text(), url.toString()) << "the input stays";
}

TEST_F(SubscribeFormsTest, PickedFilesAreAddedOneByOneAndTheFailedOnesNamed)
{
    SubscribeForms::presentNewPlaylist(UserInput::SubscribeType::newPlaylistFromFile, *manager, root);
    auto* form = presentedForm<NewPlaylistView>();
    ASSERT_TRUE(form);
    press(form);
    auto alert = takeAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "No file selected");

    const QUrl good = QUrl::fromLocalFile(file(QStringLiteral("a.b.m3u"), kTwoChannels));
    // The two bad files fail in different ways: this one was never written, while the next exists
    // but has no bytes.
    const QUrl missing = QUrl::fromLocalFile(home.path() + QStringLiteral("/b.m3u"));
    const QUrl empty = QUrl::fromLocalFile(file(QStringLiteral("c.m3u"), QByteArray()));
    form->addPickedFiles({good, missing, empty});
    form->togglePushToICloud();
    EXPECT_EQ(form->syncFooter()->text(), "add playlist to this device only");
    const qint64 color = NewSourceForm::colorValue(form->selectedColor());
    press(form);
    alert = takeAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "New Playlist Failed");
    // One alert covers the whole batch and names just the failed files, in the order they were
    // picked. The good file is stored all the same, as checked below.
    EXPECT_EQ(alert->message, "'b.m3u, c.m3u' was not added");
    EXPECT_TRUE(isFormOpen());
    EXPECT_EQ(form->documentInput().pickedFileURLs, (QList<QUrl>{good, missing, empty})) << "the picked list stays";
    expectOneSource(good, color, false);
    // The title is the file name without its last extension only, so "a.b.m3u" gives "a.b".
    EXPECT_EQ(playlists()[0].title, "a.b");
    EXPECT_EQ(channelsOf(*playlists()[0].id).size(), 2);

    // Only the good one again: the manager refuses it, and the alert names it.
    form->removePickedFile(missing);
    form->removePickedFile(empty);
    press(form);
    alert = takeAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "'a.b.m3u' was not added");
}

TEST_F(SubscribeFormsTest, AnXtreamAccountIsAddedOnceAsASharedSource)
{
    SubscribeForms::presentNewXtream(*manager, root);
    auto* form = presentedForm<NewXtreamView>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->passwordField()->echoMode(), QLineEdit::Password);
    form->urlField()->setText(server.url(QString()).toString());
    form->usernameField()->setText(QStringLiteral("alice"));
    form->passwordField()->setText(QStringLiteral("s3cret"));
    const qint64 color = NewSourceForm::colorValue(form->selectedColor());
    press(form);
    waitUntilClosed();
    // The expected address is built from the same server, user and password that were typed, so
    // the test does not repeat the address format.
    const XTC::Credential account = XTC::Credential::make(std::nullopt, server.url(QString()), "alice", "s3cret");
    expectOneSource(account.playlistURL(), color, true);
    // No title was typed, so the host of the account's address takes its place.
    EXPECT_EQ(playlists()[0].title, "127.0.0.1");

    SubscribeForms::presentNewXtream(*manager, root);
    form = presentedForm<NewXtreamView>();
    form->urlField()->setText(server.url(QString()).toString());
    form->usernameField()->setText(QStringLiteral("alice"));
    form->passwordField()->setText(QStringLiteral("s3cret"));
    expectRefusedAgain(form);
}

TEST_F(SubscribeFormsTest, APortalIsAddedOnceAsASharedSource)
{
    SubscribeForms::presentNewStalker(*manager, root);
    auto* form = presentedForm<NewStalkerView>();
    ASSERT_TRUE(form);
    form->urlField()->setText(server.url(QStringLiteral("/c/")).toString());
    // A single letter is no MAC address, so the form must refuse it although the portal address is
    // filled in.
    form->macField()->setText(QStringLiteral("a"));
    press(form);
    const auto alert = takeAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "Input is invalid");

    // The spaces must be dropped, as the expected portal below is built from the bare MAC address.
    form->macField()->setText(QStringLiteral(" 00:1a:79:00:00:01 "));
    form->titleField()->setText(QStringLiteral("Box"));
    const qint64 color = NewSourceForm::colorValue(form->selectedColor());
    press(form);
    waitUntilClosed();
    const STB::Portal portal(server.url(QStringLiteral("/c/")), QStringLiteral("00:1a:79:00:00:01"));
    expectOneSource(portal.playlistURL(), color, true);
    EXPECT_EQ(playlists()[0].title, "Box");

    SubscribeForms::presentNewStalker(*manager, root);
    form = presentedForm<NewStalkerView>();
    form->urlField()->setText(server.url(QStringLiteral("/c/")).toString());
    form->macField()->setText(QStringLiteral("00:1a:79:00:00:01"));
    expectRefusedAgain(form);
}

TEST_F(SubscribeFormsTest, AFormClosedDuringADelayedReplyStillAddsItsSource)
{
    // The promise from SetUp is already fulfilled and a second set_value on it would throw, so a
    // new pair closes the gate. Both are replaced before the form opens, while no request of this
    // test is reading them.
    streamsRelease = std::promise<void>();
    streamsHeld = streamsRelease.get_future().share();
    SubscribeForms::presentNewXtream(*manager, root);
    QPointer<NewXtreamView> form = presentedForm<NewXtreamView>();
    form->urlField()->setText(server.url(QString()).toString());
    press(form);
    // Waiting for the second account request makes sure the load is well under way, with the gate
    // still shut, when the form is cancelled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount("/player_api.php") >= 2; }, 10000));
    form->cancel();
    EXPECT_FALSE(isFormOpen());
    streamsRelease.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return provider->subscriptions().size() == 1; }, 10000));
    EXPECT_EQ(playlists().size(), 1);
    EXPECT_EQ(root->presentedViewController(), nullptr) << "a closed form closes nothing else";
}

TEST_F(SubscribeFormsTest, EscClosesAFormAndEachOpeningStartsAfresh)
{
    SubscribeForms::presentNewStalker(*manager, root);
    auto* form = presentedForm<NewStalkerView>();
    form->urlField()->setText(QStringLiteral("typed"));
    // Esc is sent to the focused text field, so the test also shows that the field does not
    // swallow the key.
    form->urlField()->setFocus();
    QTest::keyClick(form->urlField(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !isFormOpen(); }, 10000));
    SubscribeForms::presentNewStalker(*manager, root);
    EXPECT_EQ(presentedForm<NewStalkerView>()->urlField()->text(), "");
}

TEST_F(SubscribeFormsTest, ThePickerAppendsNewFilesInOrderAndKeepsThemOnCancel)
{
    SubscribeForms::presentNewPlaylist(UserInput::SubscribeType::newPlaylistFromFile, *manager, root);
    auto* form = presentedForm<NewPlaylistView>();
    const QString first = file(QStringLiteral("first.m3u"), kTwoChannels);
    const QString second = file(QStringLiteral("second.txt"), "http://s/1\n");
    // Opens the picker once and chooses the given file, or cancels when there is none. A failed
    // ASSERT inside leaves only this lambda, not the test.
    auto choose = [&](const std::optional<QString>& path) {
        form->toggleDocumentPicker();
        QFileDialog* picker = form->documentPicker();
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(QDir(picker->directory()).absolutePath(), QDir::homePath());
        // It opens on the one filter, which shows every kind of file the reader takes.
        EXPECT_EQ(picker->nameFilters(), QStringList{DocumentPicker::nameFilter()});
        EXPECT_EQ(picker->selectedNameFilter(), DocumentPicker::nameFilter());
        // Splitting at spaces and brackets gives whole patterns, so "*.m3u8" cannot pass for
        // "*.m3u".
        for (const char* kind : {"*.m3u", "*.m3u8", "*.txt"})
            EXPECT_TRUE(picker->selectedNameFilter().split(QRegularExpression("[ ()]")).contains(kind)) << kind;
        if (path) {
            picker->selectFile(*path);
            // QFileDialog makes accept protected while QDialog has it public. The call is virtual,
            // so the file dialog's own version still runs.
            static_cast<QDialog*>(picker)->accept();
        } else {
            picker->reject();
        }
        EXPECT_FALSE(form->documentInput().shouldShowDocumentPicker);
    };
    // The second file is chosen twice and the last round is cancelled. What remains is second,
    // then first: the order of picking, without the repeat.
    choose(second);
    choose(first);
    choose(second);
    choose(std::nullopt);
    const QList<QUrl> expected{QUrl::fromLocalFile(second), QUrl::fromLocalFile(first)};
    EXPECT_EQ(form->documentInput().pickedFileURLs, expected);

    QList<QUrl> list{QUrl("file:///a"), QUrl("file:///b")};
    // Here "a" is already listed and is skipped, "c" is added once although it comes twice in the
    // same batch, and "d" follows, which gives a, b, c, d.
    DocumentPicker::append(list, {QUrl("file:///c"), QUrl("file:///a"), QUrl("file:///c"), QUrl("file:///d")});
    EXPECT_EQ(list, (QList<QUrl>{QUrl("file:///a"), QUrl("file:///b"), QUrl("file:///c"), QUrl("file:///d")}));
}

TEST(PickedFileTitleTest, DropsOnlyTheLastExtension)
{
    // The dot that starts ".hidden" does not begin an extension, so that name stays whole rather
    // than becoming empty.
    const std::pair<const char*, const char*> cases[] = {
        {"/x/news.m3u8", "news"}, {"/x/a.b.m3u", "a.b"}, {"/x/plain", "plain"}, {"/x/.hidden", ".hidden"}};
    for (const auto& [path, title] : cases)
        EXPECT_EQ(playlistTitle(QUrl::fromLocalFile(QString::fromUtf8(path))), QString::fromUtf8(title)) << path;
    // Only file names appear in the message, without their folders, and a space inside a name is
    // kept.
    EXPECT_EQ(notAddedMessage({QUrl::fromLocalFile("/x/a.m3u"), QUrl::fromLocalFile("/y/b c.txt")}),
              "'a.m3u, b c.txt' was not added");
}

TEST_F(SubscribeFormsTest, FailuresSayWhatFailedWithoutTheAccountsSecrets)
{
    server.serve("/page.m3u", Reply{404, "<html><body>Not Found</body></html>", "text/html"});
    // Each case holds a function rather than a form, so its form is opened and filled only when
    // its turn comes in the loop.
    struct Case {
        const char* name;
        std::function<NewSourceForm*()> open;
    };
    // Nothing is expected to listen on port 1 of the loopback address, so a connection fails
    // without leaving the machine.
    const QString closed = QStringLiteral("http://127.0.0.1:1");
    const Case cases[] = {
        {"playlist answering 404",
         [&]() -> NewSourceForm* {
             SubscribeForms::presentNewPlaylist(UserInput::SubscribeType::newPlaylistFromURL, *manager, root);
             auto* form = presentedForm<NewPlaylistView>();
             form->urlField()->setText(server.url(QStringLiteral("/page.m3u?password=s3cret")).toString());
             form->titleField()->setText(QStringLiteral("T"));
             return form;
         }},
        {"playlist nobody answers",
         [&]() -> NewSourceForm* {
             SubscribeForms::presentNewPlaylist(UserInput::SubscribeType::newPlaylistFromURL, *manager, root);
             auto* form = presentedForm<NewPlaylistView>();
             form->urlField()->setText(closed + QStringLiteral("/list.m3u?password=s3cret"));
             form->titleField()->setText(QStringLiteral("T"));
             return form;
         }},
        {"account answering an HTML page",
         [&]() -> NewSourceForm* {
             SubscribeForms::presentNewXtream(*manager, root);
             auto* form = presentedForm<NewXtreamView>();
             form->urlField()->setText(server.url(QStringLiteral("/nowhere")).toString());
             form->usernameField()->setText(QStringLiteral("alice"));
             form->passwordField()->setText(QStringLiteral("s3cret"));
             return form;
         }},
        {"portal nobody answers",
         [&]() -> NewSourceForm* {
             SubscribeForms::presentNewStalker(*manager, root);
             auto* form = presentedForm<NewStalkerView>();
             form->urlField()->setText(closed + QStringLiteral("/c/"));
             form->macField()->setText(QStringLiteral("00:1a:79:5e:c4:e7"));
             return form;
         }},
    };
    for (const Case& c : cases) {
        NewSourceForm* form = c.open();
        press(form);
        const auto alert = takeAlert();
        ASSERT_TRUE(alert) << c.name;
        EXPECT_EQ(alert->title, "New Playlist Failed") << c.name;
        EXPECT_FALSE(alert->message.isEmpty()) << c.name;
        // Rules out the form's own input check, so the failure must come from trying to load the
        // source.
        EXPECT_NE(alert->message, "Input is invalid") << c.name;
        EXPECT_FALSE(alert->message.contains(QStringLiteral("s3cret"))) << c.name << ": " << alert->message.toStdString();
        // The tail of the MAC address is searched for in either case, since the address may be
        // written in capitals on its way into a message.
        EXPECT_FALSE(alert->message.contains(QStringLiteral("5e:c4:e7"), Qt::CaseInsensitive)) << c.name << ": " << alert->message.toStdString();
        EXPECT_TRUE(isFormOpen());
        form->cancel();
        // The next case presents on the same root, so this form must be gone first.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !isFormOpen(); }, 10000));
    }
    settle();
    EXPECT_TRUE(playlists().isEmpty());
    EXPECT_TRUE(provider->subscriptions().isEmpty());
}

// The sync row springs between its looks: midway the title's colour lies between the grey of
// "off" and the accent of "on", and it settles on the new look.
TEST_F(SubscribeFormsTest, TheSyncRowSpringsBetweenOnAndOff)
{
    SubscribeForms::presentNewPlaylist(UserInput::SubscribeType::newPlaylistFromURL, *manager, root);
    auto* form = presentedForm<NewPlaylistView>();
    ASSERT_TRUE(form);
    QWidget* row = form->syncRow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->isVisible(); }, 10000));
    // Only the left half of the row is measured, which is where the title's colour is looked for.
    const QRect title(0, 0, row->width() / 2, row->height());
    const auto inkOf = [&] { return testsupport::inkContrast(row->grab().toImage(), title).ink; };
    // Sampled before the toggle, as the starting colour that the midway sample must differ from.
    const QColor on = inkOf();
    EXPECT_NEAR(on.blue(), ui::Theme::shared().accentColor().blue(), 40) << "on: the accent";

    // Without animations the row would have no colour in between for the next wait to catch.
    ui::Animation::setEnabled(true);
    form->togglePushToICloud();
    QColor midway;
    // Each poll grabs the row again and keeps the sample. It passes on the first colour that is
    // neither the starting one nor exactly the grey.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        midway = inkOf();
        return midway != on && midway.rgb() != ui::Theme::shared().palette().systemGray.rgb();
    }, 10000)) << "a colour between the two looks";
    const QColor off = ui::Theme::shared().palette().systemGray;
    // Red and blue may each be up to 8 steps away from the grey, so the settled ink need not match
    // it exactly.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(inkOf().blue() - off.blue()) <= 8 && std::abs(inkOf().red() - off.red()) <= 8; },
                                10000))
        << "settled on grey";
    ui::Animation::setEnabled(false);
}
