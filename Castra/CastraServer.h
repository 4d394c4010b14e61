#pragma once

#include "Castra/Castra.h"
#include "Castra/CastraMessage.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class CastraHttpServer;
class CastraUploadPage;
class ServiceAdvertiser;

// What one peer may take of the companion. Past a cap a request is refused: 413 for a body or
// file too large, 503 for an upload beyond those running at once or a form that would take the
// handlers' memory past its cap, 507 when the upload folder would hold more than it may keep.
struct CastraServerOptions {
    qint64 maxBodyBytes = 256LL * 1024 * 1024; // a whole request
    // The fields of the forms handed to handlers, which arrive whole in memory: all requests
    // together.
    qint64 maxHeldFormBytes = 256LL * 1024 * 1024;
    qint64 maxFileBytes = 256LL * 1024 * 1024; // one uploaded file
    int maxConcurrentUploads = 4;
    qint64 maxStoredBytes = 1024LL * 1024 * 1024; // every file of the upload folder together
    // A request line and headers arrive within this time of the connection…
    std::chrono::milliseconds headerTimeout = std::chrono::seconds(10);
    // …and a body or an answer never stands still longer than this.
    std::chrono::milliseconds idleTimeout = std::chrono::seconds(30);
    // Connections served at once; more wait for a free one. Slow peers are cut off by the
    // time-outs above, so they cannot hold all of them for long.
    int connectionThreads = 32;
};

struct CastraServerListen {
    QString host = QStringLiteral("0.0.0.0");
    quint16 port = 80;     // 0 picks a free one
    bool advertise = true; // announce "qaro" as "_http._tcp" through the DNS-SD daemon
};

// Told of each playlist file a browser uploaded through the upload page, on the GUI thread.
class CastraServerDelegate {
public:
    virtual ~CastraServerDelegate() = default;
    virtual void didUploadFile(const QUrl& fileURL) = 0;
};

// The companion's end of the send-to-TV link: answers "/subscribe", "/castra" and "/playback"
// through the handlers registered for them, and serves an upload page for playlist files. Paths
// match without regard to case; of several handlers for one method and path the newest answers;
// a request no handler takes gets 501. Handlers run on the server's connection threads.
class CastraServer : public QObject {
    Q_OBJECT
public:
    using Options = CastraServerOptions;
    using Listen = CastraServerListen;
    static inline const QString serviceName = QStringLiteral("qaro");

    explicit CastraServer(const QString& uploadDirectory, Options options = {}, QObject* parent = nullptr);
    // Stops serving and waits for the requests in progress.
    ~CastraServer() override;

    // Serves on its own thread; false when the address cannot be bound or the upload folder
    // cannot be made (or made private to the user).
    bool start(const Listen& listen = {});
    quint16 port() const { return port_; }

    // A POST handler, called once per request with the form's message or its error. The answer
    // is 200 either way; a request that is not a multipart form gets 503 without a call.
    template <typename T>
    void handlePost(Castra::Path path, std::function<void(CastraResult<T>)> handler)
    {
        addPost(Castra::pathText(path), [handler = std::move(handler)](const QList<CastraFormPart>& parts) {
            handler(readCastraMessage<T>(parts));
        });
    }

    // A GET provider, called once per request: its record as JSON with 200, or 404 when it gives
    // none or throws.
    template <typename T>
    void handleGet(Castra::Path path, std::function<std::optional<T>()> value)
    {
        addGet(Castra::pathText(path), [value = std::move(value)]() -> std::optional<QByteArray> {
            try {
                std::optional<T> record = value();
                if (!record)
                    return std::nullopt;
                return CastraJson::encode(*record);
            } catch (...) {
                return std::nullopt;
            }
        });
    }

    // Held weakly.
    void setDelegate(std::weak_ptr<CastraServerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<CastraServerDelegate> delegate() const { return delegate_.lock(); }

private:
    struct Routes;
    struct HeldForms;
    void addPost(const QString& path, std::function<void(const QList<CastraFormPart>&)> handler);
    void addGet(const QString& path, std::function<std::optional<QByteArray>()> provider);
    void installDispatch();
    void uploaded(const QString& filePath);

    std::unique_ptr<CastraHttpServer> server_;
    std::shared_ptr<Routes> routes_;
    std::shared_ptr<HeldForms> heldForms_;
    std::unique_ptr<CastraUploadPage> uploadPage_;
    std::unique_ptr<ServiceAdvertiser> advertiser_;
    std::weak_ptr<CastraServerDelegate> delegate_;
    struct Thread;
    std::unique_ptr<Thread> thread_;
    quint16 port_ = 0;
};
