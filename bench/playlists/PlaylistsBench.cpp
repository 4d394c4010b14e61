// The list of sources at the size of a large account: 1,000 subscription records over 500 stored
// playlists. Sections (with one read of the device token), painting 500 tiles, and scroll frames
// of the real screen over real stores in a temporary home.
#include "bench/support/BenchmarkMain.h"
#include "app/playlists/PlaylistGridItem.h"
#include "app/playlists/PlaylistSection.h"
#include "app/playlists/PlaylistsModel.h"
#include "app/playlists/PlaylistsView.h"
#include "app/storage/database/DatabaseFiles.h"
#include "app/storage/database/M3UDatabase.h"
#include "app/storage/loaded/M3UDataSource.h"
#include "app/storage/manager/M3UManager.h"
#include "app/storage/subscriptions/CKSubscriptionsProvider.h"
#include "app/storage/subscriptions/Persistence.h"
#include "app/storage/webservice/M3UToken.h"

#include "platform/keychain/Keychain.h"
#include "platform/sql/DatabasePool.h"
#include "platform/ui/core/ViewController.h"
#include "platform/ui/core/Window.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

#include <clocale>
#include <memory>

namespace {

constexpr int playlistCount = 500;
constexpr int recordCount = 1000;
const QUuid device = QUuid::fromString(QStringLiteral("11111111-2222-3333-4444-555555555555"));

QUrl address(int i)
{
    return QUrl(QStringLiteral("http://127.0.0.1:9/list-%1.m3u").arg(i));
}

QList<M3U::Playlist> playlists()
{
    QList<M3U::Playlist> made;
    for (int i = 0; i < playlistCount; ++i) {
        M3U::Playlist p = M3U::Playlist::make(M3U::PlaylistType::m3u, address(i), QStringLiteral("Playlist %1").arg(i), i + 1,
                                              std::nullopt, (i * 0x10203) & 0xFFFFFF, i % 2 == 0);
        p.id = i + 1;
        p.configuration.numOfChannels = 1000 + i;
        made.append(p);
    }
    return made;
}

// Half of them name a stored playlist; shared, this device's, another device's.
QList<Subscription> records()
{
    QList<Subscription> made;
    for (int i = 0; i < recordCount; ++i) {
        Subscription s;
        s.id = i + 1;
        s.kind = Subscription::Kind::m3u;
        s.url = address(i);
        s.title = QStringLiteral("Source %1").arg(i);
        s.shared = i % 3 == 0;
        s.deviceIdentifier = i % 3 == 1 ? std::optional<QUuid>(device) : std::optional<QUuid>(QUuid::createUuid());
        s.dateAdded = QDateTime::currentDateTimeUtc().addSecs(-i);
        made.append(s);
    }
    return made;
}

void BM_SectionsFromRecords(benchmark::State& state)
{
    QTemporaryDir dir;
    auto keychain = std::make_shared<platform::FileKeychain>(dir.path() + QStringLiteral("/keys.json"));
    keychain->setValue(QStringLiteral("device"), device.toString(QUuid::WithoutBraces).toUpper());
    M3U::Token token(M3U::Token::Key::device, keychain, std::make_shared<platform::CloudKeyValueStore>(dir.path() + "/kv.json"));
    const auto stored = playlists();
    const auto subscriptions = records();
    for (auto _ : state) {
        const auto identity = QUuid::fromString(token.storedValue().value_or(QString()));
        auto sections = PlaylistSection::build(stored, subscriptions, identity);
        benchmark::DoNotOptimize(sections);
    }
}
BENCHMARK(BM_SectionsFromRecords)->Unit(benchmark::kMicrosecond);

// The same without the token read: what the grouping itself costs.
void BM_SectionsOnly(benchmark::State& state)
{
    const auto stored = playlists();
    const auto subscriptions = records();
    for (auto _ : state) {
        auto sections = PlaylistSection::build(stored, subscriptions, device);
        benchmark::DoNotOptimize(sections);
    }
}
BENCHMARK(BM_SectionsOnly)->Unit(benchmark::kMicrosecond);

void BM_Paint500Tiles(benchmark::State& state)
{
    const auto stored = playlists();
    QList<PlaylistGridItem*> tiles;
    for (const auto& p : stored) {
        auto* tile = new PlaylistGridItem;
        tile->resize(188, 120);
        tile->configure({p, QDateTime::currentDateTimeUtc(), false, false, false});
        tiles.append(tile);
    }
    QImage target(188, 120, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (auto* tile : tiles)
            tile->render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
    qDeleteAll(tiles);
}
BENCHMARK(BM_Paint500Tiles)->Unit(benchmark::kMillisecond);

// The real screen over real stores: the database and the subscription store in a temporary home.
struct Screen {
    std::shared_ptr<platform::sql::DatabasePool> pool = DatabaseFiles::openM3UDatabase();
    std::unique_ptr<Persistence> persistence;
    std::unique_ptr<CKSubscriptionsProvider> provider;
    std::unique_ptr<M3U::Manager> manager;
    std::unique_ptr<M3UDataSource> dataSource;
    std::unique_ptr<M3U::Token> token;
    ui::Window window{nullptr};
    PlaylistsView* view = nullptr;
    bool listed = false;

    explicit Screen(const QString& home)
    {
        persistence = std::make_unique<Persistence>(home + QStringLiteral("/store/coredata.store"));
        provider = std::make_unique<CKSubscriptionsProvider>(*persistence);
        manager = std::make_unique<M3U::Manager>(M3U::Manager::Services{pool, provider.get(), persistence.get(), &M3U::Token::device(),
                                                                        &M3U::Token::shared(), M3U::Kordal(QUrl())});
        dataSource = std::make_unique<M3UDataSource>(pool);
        auto keychain = std::make_shared<platform::FileKeychain>(home + QStringLiteral("/bench-keys.json"));
        keychain->setValue(QStringLiteral("device"), device.toString(QUuid::WithoutBraces).toUpper());
        token = std::make_unique<M3U::Token>(M3U::Token::Key::device, keychain,
                                             std::make_shared<platform::CloudKeyValueStore>(home + "/kv.json"));
        for (Subscription record : records()) {
            record.id.reset();
            persistence->viewContext().insert(record);
        }
        persistence->viewContext().save();
        pool->write([](platform::sql::Database& db) {
            for (const auto& p : playlists()) {
                M3U::Playlist unsaved = p;
                unsaved.id.reset();
                M3UDatabase::insertPlaylist(db, unsaved, {});
            }
            return 0;
        });
        auto* root = new ui::ViewController;
        view = new PlaylistsView({*manager, *dataSource, *provider, *token, persistence.get(), pool}, {}, root);
        window.setRootViewController(root);
        window.resize(1024, 768);
        view->setGeometry(0, 0, 1024, 768);
        window.show();
        listed = QTest::qWaitFor([&] { return provider->subscriptions().size() == recordCount && view->model().sections().size() == 3; }, 30000);
    }
};

void BM_ScrollFrame(benchmark::State& state)
{
    // Its stores fill the scratch home once, so the function runs once (a fixed count of frames),
    // and the screen goes before the application does.
    Screen screen(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")));
    if (!screen.listed) {
        state.SkipWithError("the screen never listed its playlists");
        return;
    }
    ui::CollectionView* grid = screen.view->collectionView();
    grid->layoutCells();
    const qreal step = 48;
    qreal offset = 0;
    for (auto _ : state) {
        offset += step;
        if (offset > grid->verticalScrollBar()->maximum())
            offset = 0;
        grid->setContentOffset(offset);
        grid->layoutCells();
        grid->viewport()->repaint();
    }
    state.counters["tiles"] = screen.view->dataSource().snapshot().numberOfItems();
}
BENCHMARK(BM_ScrollFrame)->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::scratchHome(); // no real store is touched
    return bench::runWithWidgets(argc, argv);
}
