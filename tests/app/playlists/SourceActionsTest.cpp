// The actions on one source: confirmations, the information sheet, the edit form, the groups
// chooser and the export, over a temporary database and store.
#include "tests/app/storage/manager/ManagerFixture.h"

#include "app/playlists/M3UGroupsView.h"
#include "app/playlists/M3URefreshFrequencyMenu.h"
#include "app/playlists/PlaylistEditView.h"
#include "app/playlists/PlaylistExportView.h"
#include "app/playlists/PlaylistInfoFacts.h"
#include "app/playlists/PlaylistInfoView.h"
#include "app/playlists/SourceAlerts.h"
#include "app/storage/manager/M3UPlaylistExport.h"
#include "app/ui/IFHLabel.h"
#include "app/ui/URLCopyButton.h"
#include "platform/errors/ErrorHandle.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/settings/UserDefaults.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/theme/Animation.h"

#include <QCoroFuture>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPromise>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QTest>

using testsupport::runTask;

namespace {

// Records the alerts the error policy shows.
struct RecordingAlerts : platform::AlertPresenter {
    QList<std::pair<QString, std::optional<QString>>> shown;
    bool presentAlert(const QString& title, const std::optional<QString>& message) override
    {
        shown.append({title, message});
        return true;
    }
};

class SourceActionsTest : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        platform::AlertPresenter::install(&alerts);
    }
    void TearDown() override
    {
        platform::AlertPresenter::install(nullptr);
        ManagerFixture::TearDown();
    }
    M3U::PlaylistEdits edits() { return M3U::PlaylistEdits(pool, provider.get(), persistence.get()); }
    M3U::Playlist stored(const QString& title = QStringLiteral("News"))
    {
        M3U::Playlist p = newPlaylist(QUrl(QStringLiteral("http://tv.test/get.php?username=ann&password=s3cret")), false, title);
        return insert(p, {channel("One", "http://s/1", "News"), channel("Two", "http://s/2", "Sport"),
                          channel("Three", "http://s/3", "Kids")});
    }
    RecordingAlerts alerts;
    ui::AnimationsDisabled still;
};

// A save may finish before the call that started it returns: count what came, then wait.
bool reaches(const QSignalSpy& spy, qsizetype count)
{
    return QTest::qWaitFor([&] { return spy.count() >= count; }, 10000);
}

Subscription record(std::optional<QString> title, std::optional<QUuid> device)
{
    Subscription s;
    s.title = std::move(title);
    s.deviceIdentifier = device;
    s.deviceName = QStringLiteral("Den");
    return s;
}

} // namespace

TEST(SourceAlertsTest, DeletionMessagesSayWhoseRecordItIs)
{
    const QUuid mine = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    const QString everywhere = QStringLiteral("Are you sure you want to delete 'Kids' ? It will be removed from all your devices.");
    EXPECT_EQ(SourceAlerts::subscriptionDeletionMessage(record("Kids", mine), mine), "This action cannot be undone.");
    EXPECT_EQ(SourceAlerts::subscriptionDeletionMessage(record("Kids", other), mine), everywhere);
    EXPECT_EQ(SourceAlerts::subscriptionDeletionMessage(record(std::nullopt, other), mine),
              "Are you sure you want to delete '' ? It will be removed from all your devices.");
    // No token on this device and no identity on the record: the same device.
    EXPECT_EQ(SourceAlerts::subscriptionDeletionMessage(record("Kids", std::nullopt), std::nullopt), "This action cannot be undone.");
    EXPECT_EQ(SourceAlerts::subscriptionDeletionMessage(record("Kids", other), std::nullopt), everywhere);
    EXPECT_EQ(SourceAlerts::playlistDeletionMessage("Kids"), everywhere);
}

TEST_F(SourceActionsTest, RenameSkipsEmptyAndUnchangedNamesAndNamesBothTitlesWhenItFails)
{
    makeManager();
    const M3U::Playlist p = stored();
    EXPECT_FALSE(SourceAlerts::rename(*manager, p, QString()));
    EXPECT_FALSE(SourceAlerts::rename(*manager, p, QStringLiteral("News")));
    ASSERT_TRUE(SourceAlerts::rename(*manager, p, QStringLiteral("  ")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return playlist(p.url)->title == QStringLiteral("  "); }, 10000)) << "not trimmed";

    M3U::Playlist unsaved = p;
    unsaved.id.reset();
    ASSERT_TRUE(SourceAlerts::rename(*manager, unsaved, QStringLiteral("World")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.shown.isEmpty(); }, 10000));
    EXPECT_EQ(alerts.shown[0].first, "Rename failed");
    EXPECT_EQ(alerts.shown[0].second, "Rename News to World failed.");
}

TEST_F(SourceActionsTest, DeletingARecordLeavesThePlaylistsAndRemovingAnXtreamSourceAsksNoWebService)
{
    const M3U::Playlist p = stored();
    provider->addM3U(p.url, std::nullopt, QStringLiteral("News"), 0, false);
    settle();
    ASSERT_EQ(provider->subscriptions().size(), 1);
    SourceAlerts::deleteSubscription(provider->subscriptions().first(), *provider, *persistence);
    // Deleted on the store's writer: the list follows once it is written.
    EXPECT_TRUE(QTest::qWaitFor([&] { return provider->subscriptions().isEmpty(); }, 10000));
    settle();
    EXPECT_EQ(playlists().size(), 1);

    M3U::Manager::Services services{pool, provider.get(), persistence.get(), &M3U::Token::device(), &M3U::Token::shared(),
                                    M3U::Kordal(server.url(QStringLiteral("/")))};
    manager = std::make_unique<M3U::Manager>(std::move(services));
    M3U::Playlist xtream = M3U::Playlist::make(M3U::PlaylistType::xtc,
                                               QUrl(QStringLiteral("http://tv.test:8080?username=ann&password=s3cret")),
                                               QStringLiteral("Xtream"), 2, clock->now(), 0, true);
    xtream = insert(xtream, {});
    SourceAlerts::unsubscribe(*manager, xtream);
    ASSERT_TRUE(QTest::qWaitFor([&] { return playlists().size() == 1; }, 10000));
    runTask(manager->waitForSyncs());
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST(PlaylistInfoFactsTest, RowsFollowTheStoredPlaylistRecordAndSettings)
{
    M3U::Playlist p = M3U::Playlist::make(M3U::PlaylistType::m3u, QUrl("http://tv.test/LIST.TXT"), QStringLiteral("T"), 1,
                                          QDateTime::currentDateTimeUtc(), 0, true);
    const QUuid mine = QUuid::createUuid();
    const PlaylistInfoFacts::Inputs plain{mine, false, std::nullopt};

    for (const auto& [size, shown] : std::vector<std::pair<qint64, bool>>{{-1, false}, {0, false}, {1, true}}) {
        p.configuration.size = size;
        EXPECT_EQ(PlaylistInfoFacts::make(p, std::nullopt, plain).size.has_value(), shown) << size;
    }
    EXPECT_EQ(PlaylistInfoFacts::make(p, std::nullopt, plain).kind, PlaylistInfoFacts::m3uKind(QUrl("http://x/a.txt")));
    EXPECT_NE(PlaylistInfoFacts::m3uKind(QUrl("http://x/a.txt")), PlaylistInfoFacts::m3uKind(QUrl("http://x/a.m3u8")));
    EXPECT_EQ(PlaylistInfoFacts::m3uKind(QUrl("http://x/a.m3u8")), PlaylistInfoFacts::m3uKind(QUrl("http://x/list")));
    p.type = M3U::PlaylistType::xtc;
    EXPECT_EQ(PlaylistInfoFacts::make(p, std::nullopt, plain).kind, "Xtream Codes");
    p.type = M3U::PlaylistType::stb;
    EXPECT_EQ(PlaylistInfoFacts::make(p, std::nullopt, plain).kind, "Stalker Portal");
    EXPECT_EQ(PlaylistInfoFacts::make(p, std::nullopt, plain).sync, "All Devices");

    // Developer mode × ETag.
    EXPECT_FALSE(PlaylistInfoFacts::make(p, std::nullopt, plain).etag);
    EXPECT_FALSE(PlaylistInfoFacts::make(p, std::nullopt, {mine, true, std::nullopt}).etag);
    p.configuration.etag = QStringLiteral("W/\"1\"");
    EXPECT_FALSE(PlaylistInfoFacts::make(p, std::nullopt, plain).etag);
    EXPECT_EQ(PlaylistInfoFacts::make(p, std::nullopt, {mine, true, std::nullopt}).etag, QStringLiteral("W/\"1\""));

    // The creator.
    Subscription s = record("T", mine);
    EXPECT_EQ(PlaylistInfoFacts::make(p, s, plain).createdBy, QStringLiteral("This Device"));
    EXPECT_EQ(PlaylistInfoFacts::make(p, s, {std::nullopt, false, std::nullopt}).createdBy, QStringLiteral("Den"));
    s.deviceIdentifier.reset();
    EXPECT_EQ(PlaylistInfoFacts::make(p, s, {std::nullopt, false, std::nullopt}).createdBy, QStringLiteral("This Device"));
    s.deviceName.reset();
    EXPECT_FALSE(PlaylistInfoFacts::make(p, s, plain).createdBy);

    // Frequency: the playlist's own, else the app's, else disabled.
    EXPECT_EQ(PlaylistInfoFacts::make(p, std::nullopt, plain).frequency, M3U::RefreshFrequency::disabled);
    EXPECT_EQ(PlaylistInfoFacts::make(p, std::nullopt, {mine, false, M3U::RefreshFrequency::weekly}).frequency,
              M3U::RefreshFrequency::weekly);
    p.configuration.refreshFrequency = M3U::RefreshFrequency::daily;
    EXPECT_EQ(PlaylistInfoFacts::make(p, std::nullopt, {mine, false, M3U::RefreshFrequency::weekly}).frequency,
              M3U::RefreshFrequency::daily);

    EXPECT_FALSE(PlaylistInfoFacts::make(p, std::nullopt, plain).managesGroups);
    p.configuration.groups = {{QStringLiteral("News"), true}};
    EXPECT_TRUE(PlaylistInfoFacts::make(p, std::nullopt, plain).managesGroups);
    EXPECT_EQ(PlaylistInfoFacts::make(p, std::nullopt, plain).userAgentLabel, "Optional");
}

TEST(PlaylistInfoFactsTest, TheAddressHidesAnAccountInEitherLinkForm)
{
    const PlaylistInfoFacts::Inputs plain{std::nullopt, false, std::nullopt};
    const struct {
        M3U::PlaylistType type;
        const char* url;
        const char* shown;
    } cases[] = {
        {M3U::PlaylistType::m3u, "http://tv.test/live/ann/s3cret/1.m3u8", "http://tv.test/live/••••/••••/1.m3u8"},
        {M3U::PlaylistType::m3u, "http://tv.test/ann/s3cret/list.m3u?username=ann&password=s3cret",
         "http://tv.test/••••/••••/list.m3u?username=••••&password=••••"},
        {M3U::PlaylistType::xtc, "http://tv.test:8080/ann/s3cret?username=ann&password=s3cret",
         "http://tv.test:8080/••••/••••?username=••••&password=••••"},
    };
    for (const auto& c : cases) {
        M3U::Playlist p;
        p.type = c.type;
        p.url = QUrl(QString::fromUtf8(c.url));
        EXPECT_EQ(PlaylistInfoFacts::make(p, std::nullopt, plain).urlText, QString::fromUtf8(c.shown)) << c.url;
    }
}

TEST_F(SourceActionsTest, InformationSheetHidesCredentialsAndStoresTheUserAgentOnlyWhenChanged)
{
    M3U::Playlist p = stored();
    p.configuration.extm3uAttributes.insert(QStringLiteral("x-tvg-url"), QStringLiteral("http://g/a.xml,http://g/b.xml, http://g/c.xml"));
    PlaylistInfoView::Context context{{std::nullopt, false, std::nullopt}, edits(),
                                      [](const QUrl& url) { return new QLabel(url.toString()); }, {}};
    PlaylistInfoView sheet(p, std::nullopt, context);
    EXPECT_EQ(sheet.facts().urlText, QString::fromUtf8("http://tv.test/get.php?username=••••&password=••••"));
    ASSERT_NE(sheet.row(sheet.facts().urlText), nullptr);
    auto* copy = qobject_cast<URLCopyButton*>(sheet.row(sheet.facts().urlText)->valueView());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->url(), p.url) << "the copy button copies the whole address";
    ASSERT_EQ(sheet.guideCards().size(), 3);
    EXPECT_EQ(static_cast<QLabel*>(sheet.guideCards()[2])->text(), "http://g/c.xml");
    EXPECT_NE(sheet.row("Groups Manage"), nullptr);
    EXPECT_EQ(sheet.row("Size"), nullptr);

    QSignalSpy saves(&sheet, &PlaylistInfoView::userAgentSaveFinished);
    sheet.confirmUserAgent(QStringLiteral("Agent/2 "));
    ASSERT_TRUE(reaches(saves, 1));
    EXPECT_EQ(playlist(p.url)->configuration.userAgent, QStringLiteral("Agent/2 "));
    const QDateTime before = playlist(p.url)->updated;
    sheet.confirmUserAgent(QStringLiteral("Agent/2 ")); // the stored text: no save starts
    sheet.confirmUserAgent(QString());
    ASSERT_TRUE(reaches(saves, 2));
    EXPECT_EQ(saves.count(), 2);
    EXPECT_FALSE(playlist(p.url)->configuration.userAgent);
    EXPECT_EQ(playlist(p.url)->updated, before);
}

TEST_F(SourceActionsTest, EditFormStoresTheColourAndCancelStoresNothing)
{
    M3U::Playlist p = stored();
    pool->write([&](Database& db) { M3UDatabase::setColor(db, *p.id, 0x123456); });
    p.color = 0x123456;
    {
        PlaylistEditView form(p, edits());
        EXPECT_EQ(form.selectedColor(), QColor(0x12, 0x34, 0x56)) << "a colour outside the palette";
        form.dismiss(false);
    }
    EXPECT_EQ(playlist(p.url)->color, 0x123456);
    PlaylistEditView form(p, edits());
    form.setSelectedColor(QColor(0xF4, 0x4A, 0x4A));
    QSignalSpy saved(&form, &PlaylistEditView::saveFinished);
    form.done();
    ASSERT_TRUE(reaches(saved, 1));
    EXPECT_EQ(playlist(p.url)->color, 0xF44A4A);
}

TEST_F(SourceActionsTest, GroupsChooserInvertsTogglesAndSavesOnlyOnSave)
{
    const M3U::Playlist p = stored();
    M3UGroupsView chooser(p, edits());
    M3UGroupListModel* model = chooser.model();
    model->toggle(1); // News on, Sport off, Kids on
    model->invert();
    const auto flags = [&] {
        QList<bool> out;
        for (const M3U::Group& g : model->groups())
            out << g.enabled;
        return out;
    };
    EXPECT_EQ(flags(), QList<bool>({false, true, false}));
    model->invert();
    EXPECT_EQ(flags(), QList<bool>({true, false, true}));
    EXPECT_EQ(playlist(p.url)->configuration.groups, p.configuration.groups) << "nothing stored before Save";

    // A click on the name does nothing; on the check it flips.
    chooser.resize(400, 600);
    chooser.show();
    QListView* list = chooser.list();
    const QRect first = list->visualRect(model->index(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.topLeft() + QPoint(20, first.height() / 2));
    EXPECT_TRUE(model->groups()[0].enabled);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(first.right() - 12 - 14, first.center().y()));
    EXPECT_FALSE(model->groups()[0].enabled);

    QSignalSpy saved(&chooser, &M3UGroupsView::saveFinished);
    chooser.save();
    ASSERT_TRUE(reaches(saved, 1));
    QList<bool> storedFlags;
    const M3U::Playlist after = *playlist(p.url);
    for (const M3U::Group& g : after.configuration.groups)
        storedFlags << g.enabled;
    EXPECT_EQ(storedFlags, QList<bool>({false, false, true}));
}

// Many groups in a short sheet: the list scrolls, and every row's check stays inside it.
TEST_F(SourceActionsTest, GroupsChooserRowsFitTheListOnceItScrolls)
{
    QList<M3U::Channel> channels;
    for (int i = 0; i < 60; ++i)
        channels << channel(QStringLiteral("C%1").arg(i), QStringLiteral("http://s/%1").arg(i), QStringLiteral("Group %1").arg(i));
    const M3U::Playlist p = insert(newPlaylist(QUrl(QStringLiteral("http://tv.test/many.m3u"))), channels);
    M3UGroupsView chooser(p, edits());
    chooser.resize(400, 500);
    chooser.show();
    QListView* list = chooser.list();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->verticalScrollBar()->isVisible(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    for (int row : {0, 1}) {
        const QRect rect = list->visualRect(chooser.model()->index(row));
        EXPECT_LE(rect.right(), list->viewport()->width() - 1) << row;
        EXPECT_GE(rect.width(), list->viewport()->width() - 1) << row;
    }
}

TEST(PlaylistExportViewTest, FileNamesAreSafeAndFollowTheFormat)
{
    using Type = PlaylistExportView::ExportType;
    EXPECT_EQ(PlaylistExportView::defaultFilename("News", Type::m3uPlaylist), "News.m3u");
    EXPECT_EQ(PlaylistExportView::defaultFilename("News", Type::plainText), "News.txt");
    EXPECT_EQ(PlaylistExportView::defaultFilename("a/b", Type::m3uPlaylist), "a-b.m3u");
    EXPECT_EQ(PlaylistExportView::defaultFilename(QString("a\nb\tc"), Type::m3uPlaylist), "a-b-c.m3u");
    EXPECT_EQ(PlaylistExportView::defaultFilename("", Type::m3uPlaylist), "Playlist.m3u");
    const struct {
        QString title;
        QString file;
    } misleading[] = {
        {".hidden", "-hidden.m3u"},
        {"..", "-..m3u"},
        {"a.b", "a.b.m3u"},
        {QString("a") + QChar(0x2028) + "b", "a-b.m3u"},
        {QString("a") + QChar(0x2029) + "b", "a-b.m3u"},
        {QString("x") + QChar(0x202E) + "u3m.exe", "x-u3m.exe.m3u"},
        {QString("x") + QChar(0x2066) + "y" + QChar(0x200F), "x-y-.m3u"},
        {QString("a") + QChar(0x7F) + "b", "a-b.m3u"},
    };
    for (const auto& [title, file] : misleading)
        EXPECT_EQ(PlaylistExportView::defaultFilename(title, Type::m3uPlaylist), file) << title.toStdString();
}

TEST_F(SourceActionsTest, ExportWritesTheChosenFormatWhereTheUserSaysAndDropsAFormatNoLongerChosen)
{
    const M3U::Playlist p = stored();
    PlaylistExportView sheet(p, pool);
    QStringList offered;
    const QString target = home.path() + QStringLiteral("/out/News.txt");
    QDir().mkpath(home.path() + QStringLiteral("/out"));
    sheet.setSaveLocationChooser([&](QWidget*, const QString& suggested) -> std::optional<QString> {
        offered << QFileInfo(suggested).fileName();
        return target;
    });
    QSignalSpy finished(&sheet, &PlaylistExportView::finished);

    // Started as M3U, switched to text before the bytes came: the M3U bytes are dropped.
    const PlaylistExportView::Encoder database = [this](M3U::Playlist playlist, QString type) {
        return M3UPlaylistExport::exportPlaylist(std::move(playlist), std::move(type), pool);
    };
    std::vector<std::shared_ptr<QPromise<QByteArray>>> pending;
    sheet.setEncoder([&](M3U::Playlist, QString type) -> QCoro::Task<QByteArray> {
        auto promise = std::make_shared<QPromise<QByteArray>>();
        promise->start();
        pending.push_back(promise);
        QFuture<QByteArray> bytes = promise->future();
        const QByteArray made = co_await bytes;
        co_return made + type.toUtf8();
    });
    sheet.exportPlaylist();
    EXPECT_TRUE(sheet.isProcessing());
    sheet.exportPlaylist(); // a second click while encoding: ignored
    EXPECT_EQ(pending.size(), 1u);
    sheet.setExportType(PlaylistExportView::ExportType::plainText);
    EXPECT_FALSE(sheet.isProcessing());
    EXPECT_EQ(sheet.buttonText(), "News.txt");
    pending[0]->addResult(QByteArray("late:"));
    pending[0]->finish();
    sheet.setEncoder(database);
    sheet.exportPlaylist();
    ASSERT_TRUE(reaches(finished, 1));
    EXPECT_EQ(offered, QStringList{"News.txt"}) << "the M3U bytes were never offered";
    EXPECT_EQ(finished.first().first().value<std::optional<QString>>(), target);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_FALSE(text.startsWith("#EXTM3U"));
    EXPECT_TRUE(text.contains("http://s/1")) << text.toStdString();

    // A place that cannot be written: "Save error " and the reason, and the sheet stays.
    PlaylistExportView failing(p, pool);
    failing.setSaveLocationChooser([&](QWidget*, const QString&) { return std::optional<QString>(home.path() + "/no/such/dir/x.m3u"); });
    QSignalSpy failed(&failing, &PlaylistExportView::finished);
    failing.exportPlaylist();
    ASSERT_TRUE(reaches(failed, 1));
    EXPECT_FALSE(failed.first().first().value<std::optional<QString>>());
    ASSERT_FALSE(alerts.shown.isEmpty());
    EXPECT_TRUE(alerts.shown.last().first.startsWith("Save error ")) << alerts.shown.last().first.toStdString();
}

// The frequency menu lists all four entries and checks the one it was handed. Every choice is
// a write of the playlist's own row (the checked one included); the app-wide setting stays as
// it was; a write that fails alerts with its description and stores nothing.
TEST_F(SourceActionsTest, RefreshFrequencyMenuChecksTheCurrentEntryAndStoresEveryChoice)
{
    using M3U::RefreshFrequency;
    const M3U::Playlist p = stored();
    ASSERT_FALSE(p.configuration.refreshFrequency);
    pool->write([](Database& db) {
        db.execute(QStringLiteral("CREATE TABLE \"configurationWrites\" (\"configuration\" TEXT)"));
        db.execute(QStringLiteral("CREATE TRIGGER \"countConfigurationWrites\" AFTER UPDATE OF \"configuration\" ON \"playlist\" "
                                  "BEGIN INSERT INTO \"configurationWrites\" VALUES (NEW.\"configuration\"); END"));
    });
    const auto writes = [&] {
        return *pool->read([](Database& db) { return db.fetchInt64(QStringLiteral("SELECT COUNT(*) FROM \"configurationWrites\"")); });
    };
    const auto storedRaw = [&] {
        const QString json = *pool->read([&](Database& db) {
            return db.fetchOne<QString>(QStringLiteral("SELECT \"configuration\" FROM \"playlist\" WHERE \"id\" = ?"), {*p.id},
                                        [](const platform::sql::Row& row) { return row.textAt(0); });
        });
        return QJsonDocument::fromJson(json.toUtf8()).object().value(QStringLiteral("refreshFrequency"));
    };

    M3URefreshFrequencyMenu menu(p, RefreshFrequency::disabled, edits());
    EXPECT_EQ(menu.text(), "Disabled");
    const ui::Menu entries = menu.menu();
    QStringList titles;
    QStringList checked;
    for (const ui::MenuElement& e : entries.children) {
        ASSERT_EQ(e.kind(), ui::MenuElement::Kind::Action);
        titles << e.action().title;
        if (e.action().state == ui::MenuAction::State::On)
            checked << e.action().title;
    }
    EXPECT_EQ(titles, QStringList({"Daily", "Weekly", "Monthly", "Disabled"}));
    EXPECT_EQ(checked, QStringList({"Disabled"}));

    QSignalSpy saved(&menu, &M3URefreshFrequencyMenu::saveFinished);
    entries.children[3].action().handler(); // the checked entry: written all the same
    ASSERT_TRUE(reaches(saved, 1));
    EXPECT_EQ(writes(), 1);
    EXPECT_EQ(storedRaw(), QJsonValue(0));
    entries.children[1].action().handler();
    ASSERT_TRUE(reaches(saved, 2));
    EXPECT_EQ(writes(), 2);
    EXPECT_EQ(storedRaw(), QJsonValue(20));
    EXPECT_EQ(playlist(p.url)->configuration.refreshFrequency, RefreshFrequency::weekly);
    EXPECT_EQ(platform::settings::UserDefaults::standard().object(platform::settings::keys::iptvRefreshFrequency), std::nullopt);
    EXPECT_TRUE(alerts.shown.isEmpty());

    pool->write([](Database& db) {
        db.execute(QStringLiteral("CREATE TRIGGER \"refuseConfigurationWrites\" BEFORE UPDATE OF \"configuration\" ON \"playlist\" "
                                  "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END"));
    });
    menu.choose(RefreshFrequency::monthly);
    ASSERT_TRUE(reaches(saved, 3));
    EXPECT_EQ(saved.last().at(0).toBool(), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.shown.isEmpty(); }, 10000)) << "the alert is queued";
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_TRUE(alerts.shown[0].first.contains("the disk is full")) << alerts.shown[0].first.toStdString();
    EXPECT_EQ(alerts.shown[0].second, std::nullopt);
    EXPECT_EQ(storedRaw(), QJsonValue(20));
}
