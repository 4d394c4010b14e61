#pragma once

#include "app/vod/CatalogueGridView.h"
#include "app/vod/CategoryCardButton.h"
#include "app/vod/CategoryStrip.h"
#include "app/vod/CataloguePosterCell.h"
#include "app/vod/PosterArtwork.h"
#include "app/vod/SpringingColumn.h"
#include "app/xtream/XTCClient.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/core/HostingController.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/services/Haptic.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempHome.h"
#include "tests/support/ImageBytes.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTest>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace vodtest {

// An Xtream portal on the loopback server, answering "player_api.php" by action and, for the
// list of one category, by "category_id". A held category answers only once released, so a test
// decides in which order overlapping loads end.
class VodPortal {
public:
    VodPortal()
    {
        server_.route("GET", "/player_api.php", [this](const testsupport::LoopbackServer::Request& request) {
            const std::string key = request.param("action") + "|" + request.param("category_id") + request.param("vod_id") +
                                    request.param("series_id");
            std::unique_lock lock(mutex_);
            released_.wait(lock, [&] { return !held_.contains(key); });
            const auto it = replies_.find(key);
            testsupport::LoopbackServer::Reply reply;
            if (it == replies_.end()) {
                reply.status = 404;
                reply.body = "<html>Not Found</html>";
                reply.contentType = "text/html";
                return reply;
            }
            reply.body = it->second;
            reply.contentType = "application/json";
            return reply;
        });
    }
    ~VodPortal() { releaseAll(); }

    // `parameter` is the category, film or series id the request names ("" for none).
    void answer(const std::string& action, const std::string& parameter, std::string json)
    {
        std::lock_guard lock(mutex_);
        replies_[action + "|" + parameter] = std::move(json);
    }
    void hold(const std::string& action, const std::string& parameter)
    {
        std::lock_guard lock(mutex_);
        held_.insert(action + "|" + parameter);
    }
    void release(const std::string& action, const std::string& parameter)
    {
        {
            std::lock_guard lock(mutex_);
            held_.erase(action + "|" + parameter);
        }
        released_.notify_all();
    }
    void releaseAll()
    {
        {
            std::lock_guard lock(mutex_);
            held_.clear();
        }
        released_.notify_all();
    }

    XTC::Client client(const QString& username = QStringLiteral("alice"), const QString& password = QStringLiteral("s3cret")) const
    {
        return XTC::Client(XTC::Credential::make(std::nullopt, QUrl(server_.baseUrl()), username, password));
    }
    // The actions asked, with their category, in order.
    std::vector<std::string> calls() const
    {
        std::vector<std::string> list;
        for (const auto& call : server_.requests("/player_api.php"))
            list.push_back(call.param("action") + "|" + call.param("category_id"));
        return list;
    }
    size_t callCount() const { return server_.requestCount("/player_api.php"); }
    testsupport::LoopbackServer& server() { return server_; }

private:
    testsupport::LoopbackServer server_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::map<std::string, std::string> replies_;
    std::set<std::string> held_;
};

// Counts impacts by style while installed.
class CountingHaptics : public ui::Haptic::Engine {
public:
    CountingHaptics() { ui::Haptic::setEngine(this); }
    ~CountingHaptics() override { ui::Haptic::setEngine(nullptr); }
    void impact(ui::Haptic::Style style) override { styles.push_back(style); }
    std::vector<ui::Haptic::Style> styles;
};

// A PNG picture of `size`: a gradient of `color` with a white ring, so a poster shows where it is.
inline std::string picture(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, color);
    gradient.setColorAt(1, color.darker(250));
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(Qt::white, size.width() / 30));
    painter.drawEllipse(QRectF(QPointF(), QSizeF(size)).adjusted(size.width() * 0.25, size.height() * 0.3, -size.width() * 0.25,
                                                                  -size.height() * 0.3));
    painter.end();
    return testsupport::encodedPNG(image);
}

// A shown window and the navigation stack in it.
struct Screen {
    std::unique_ptr<ui::Window> window;
    ui::NavigationController* navigation;
};

// A window with a navigation stack whose root hosts `view`.
inline Screen host(QWidget* view, QSize size, const QString& title)
{
    auto* root = new ui::HostingController(view);
    root->setTitle(title);
    auto* navigation = new ui::NavigationController(root);
    auto window = std::make_unique<ui::Window>(navigation);
    window->resize(size);
    window->show();
    return {std::move(window), navigation};
}

// A window whose navigation stack shows `controller` pushed over a plain "Movies" screen.
inline Screen hostController(ui::ViewController* controller, QSize size)
{
    auto* root = new ui::ViewController;
    root->setTitle("Movies");
    auto* navigation = new ui::NavigationController(root);
    auto window = std::make_unique<ui::Window>(navigation);
    window->resize(size);
    window->show();
    navigation->pushViewController(controller, false);
    return {std::move(window), navigation};
}

// The posters in view have their pictures, and the category cards' selection has settled.
inline bool postersArrived(const CatalogueGridView* grid)
{
    for (const CategoryCardButton* card : grid->strip()->cards())
        if (card->selectionFill() != (card->isSelectedCard() ? 1.0 : 0.0))
            return false;
    const auto visible = grid->collectionView()->indexPathsForVisibleItems();
    if (visible.isEmpty())
        return false;
    for (const ui::IndexPath& path : visible) {
        auto* cell = qobject_cast<CataloguePosterCell*>(grid->collectionView()->cellForItem(path));
        if (cell && cell->artwork().url() && !cell->artwork().hasImage())
            return false;
    }
    return true;
}

// The headers' lines stand in place and no season row is still fading out its old tiles.
inline bool detailSettled(const QWidget* screen)
{
    for (const SpringingColumn* column : screen->findChildren<SpringingColumn*>())
        if (column->springOffset() != 0)
            return false;
    return screen->findChild<QLabel*>(QStringLiteral("outgoingTiles")) == nullptr;
}

// The running animation of `property` that `owner` (or anything it holds) owns, else nullptr.
inline QPropertyAnimation* runningAnimation(const QObject* owner, const QByteArray& property)
{
    for (QPropertyAnimation* animation : owner->findChildren<QPropertyAnimation*>())
        if (animation->propertyName() == property && animation->state() != QAbstractAnimation::Stopped)
            return animation;
    return nullptr;
}

inline bool waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 10000);
}

inline std::string categoriesJson(const std::vector<std::pair<std::string, std::string>>& idsAndNames)
{
    std::string json = "[";
    for (const auto& [id, name] : idsAndNames) {
        if (json.size() > 1)
            json += ",";
        json += R"({"category_id":")" + id + R"(","category_name":")" + name + R"(","parent_id":0})";
    }
    return json + "]";
}

// `count` films numbered from `first`, named "<prefix> <n>", with posters under `iconBase` when given.
inline std::string filmsJson(int first, int count, const std::string& prefix, const std::string& iconBase = "")
{
    std::string json = "[";
    for (int i = first; i < first + count; ++i) {
        if (json.size() > 1)
            json += ",";
        json += R"({"num":)" + std::to_string(i) + R"(,"name":")" + prefix + " " + std::to_string(i) +
                R"(","stream_type":"movie","stream_id":)" + std::to_string(i) +
                (iconBase.empty() ? std::string() : R"(,"stream_icon":")" + iconBase + std::to_string(i % 4) + ".png\"") +
                R"(,"rating_5based":3.5,"container_extension":"mkv","category_id":"1"})";
    }
    return json + "]";
}

inline std::string seriesJson(int first, int count, const std::string& prefix)
{
    std::string json = "[";
    for (int i = first; i < first + count; ++i) {
        if (json.size() > 1)
            json += ",";
        json += R"({"num":)" + std::to_string(i) + R"(,"name":")" + prefix + " " + std::to_string(i) + R"(","series_id":)" +
                std::to_string(i) + R"(,"category_id":"1"})";
    }
    return json + "]";
}

} // namespace vodtest
