/*
 * Runs the embedded HTTP server on its own thread and leads each request to a registered route,
 * the upload page or a refusal. Handlers run on the server's connection threads, so the route list
 * and the count of form bytes in memory are each guarded by a mutex and shared with the dispatch
 * lambdas. A finished upload travels back to this object's thread and on to the delegate. start()
 * prepares the directory, binds, launches the thread and then advertises; the destructor halts and
 * joins before any member goes.
 */
#include "Castra/CastraServer.h"

#include "Castra/CastraHttpServer.h"
#include "Castra/CastraUploadPage.h"
#include "Lumen/ServiceAdvertiser.h"
#include "platform/concurrency/HandOver.h"

#include <QMetaObject>
#include <QPointer>

#include <httplib.h>

#include <mutex>
#include <thread>

// Each entry fills either `post` or `get`, as its method says, and leaves the other empty.
struct CastraServer::Routes {
    struct Route {
        QString method;
        QString path;
        std::function<void(const QList<CastraFormPart>&)> post;
        std::function<std::optional<QByteArray>()> get;
    };
    std::mutex mutex;
    QList<Route> list;

    // The newest route of that method whose path equals the request's, without regard to case.
    std::optional<Route> find(const QString& method, const QString& path)
    {
        // The route is returned as a copy, so its handler runs without the lock and a slow one
        // does not hold up other requests or a new registration.
        std::lock_guard lock(mutex);
        // Walked from the end: with "/castra" registered twice, the later handler answers, for
        // "/Castra" as well.
        for (auto it = list.crbegin(); it != list.crend(); ++it)
            if (it->method == method && it->path.compare(path, Qt::CaseInsensitive) == 0)
                return *it;
        return std::nullopt;
    }
};

// The bytes of handlers' forms in memory, all requests together.
struct CastraServer::HeldForms {
    std::mutex mutex;
    qint64 bytes = 0;
    qint64 limit = 0;

    // All or nothing: with a limit of 100 and 90 held, take(20) is refused and leaves 90, while
    // take(10) succeeds and reaches 100. Each successful take must be matched by a give, or the
    // room is lost to later forms.
    bool take(qint64 more)
    {
        std::lock_guard lock(mutex);
        if (bytes + more > limit)
            return false;
        bytes += more;
        return true;
    }
    void give(qint64 back)
    {
        std::lock_guard lock(mutex);
        bytes -= back;
    }
};

// The thread is joinable from a successful start() until the destructor joins it, which also
// serves as the "already started" mark.
struct CastraServer::Thread {
    std::thread thread;
};

namespace {

constexpr int notImplemented = 501;
constexpr int payloadTooLarge = 413; // set by the reader when the body passed the cap
constexpr int formsBusy = 503;

// The length of a multipart body without any part: nothing, or the closing delimiter alone.
bool isEmptyForm(const httplib::Request& request)
{
    const std::string length = request.get_header_value("Content-Length");
    // Only an explicit length of 0 counts as empty; a missing length says nothing about the body.
    if (length.empty() || length == "0")
        return length == "0";
    const std::string type = request.get_header_value("Content-Type");
    const auto at = type.find("boundary=");
    if (at == std::string::npos)
        return false;
    // 9 is the length of "boundary=". Any parameter after a semicolon is cut off, then the quotes,
    // which are not part of the delimiter in the body.
    std::string boundary = type.substr(at + 9);
    boundary = boundary.substr(0, boundary.find(';'));
    if (boundary.size() >= 2 && boundary.front() == '"' && boundary.back() == '"')
        boundary = boundary.substr(1, boundary.size() - 2);
    // For the boundary abc the closing delimiter is "--abc--", 3 + 4 = 7 bytes, or 9 with a line
    // break after it.
    const size_t closing = boundary.size() + 4; // "--" boundary "--"
    return length == std::to_string(closing) || length == std::to_string(closing + 2);
}

// These must stay the names readCastraMessage looks for: a field not listed here reaches the
// handler without its bytes.
bool isMessageField(const QString& name)
{
    return name == QLatin1String("body") || name == QLatin1String("data");
}

// What a form's reading left: its parts in the order sent, or why there are none.
struct CastraReadForm {
    std::optional<QList<CastraFormPart>> parts;
    bool overHeld = false; // the handlers' forms would have held more than they may
};

// The parts of a multipart body in the order sent; nothing when the body is not a readable form
// or would take the memory of handlers' forms past its cap. `take` is asked for every byte kept.
CastraReadForm readForm(const httplib::Request& request, const httplib::ContentReader& reader,
                        const std::function<bool(qint64)>& take)
{
    CastraReadForm result;
    QList<CastraFormPart> parts;
    // The reader calls the first function at each part's header and the second for its content,
    // which can come in several pieces; false from either stops the reading.
    const bool read = reader(
        [&](const httplib::MultipartFormData& header) {
            // Every part is listed, even one whose content is skipped, so handlers see the names
            // in the order sent.
            CastraFormPart part;
            part.name = QString::fromStdString(header.name);
            if (!header.filename.empty())
                part.fileName = QString::fromStdString(header.filename);
            parts.append(std::move(part));
            return true;
        },
        [&](const char* data, size_t length) {
            // Only the fields a message reads are kept; files and other fields pass by.
            if (parts.isEmpty() || parts.last().fileName || !isMessageField(parts.last().name))
                return true;
            // Asked before the bytes are appended, so a refused piece is never stored. The refusal
            // leaves `parts` non-empty, which keeps the result from passing as an empty form
            // below.
            if (!take(qint64(length))) {
                result.overHeld = true;
                return false;
            }
            parts.last().bytes.append(data, qsizetype(length));
            return true;
        });
    // The multipart reader refuses a form without parts; such a form is empty, not broken.
    if (read || (parts.isEmpty() && isEmptyForm(request)))
        result.parts = std::move(parts);
    return result;
}

} // namespace

CastraServer::CastraServer(const QString& uploadDirectory, Options options, QObject* parent)
    : QObject(parent),
      server_(std::make_unique<CastraHttpServer>(
          CastraHttpServer::Timing{options.headerTimeout, options.idleTimeout, options.connectionThreads})),
      routes_(std::make_shared<Routes>()), heldForms_(std::make_shared<HeldForms>()), thread_(std::make_unique<Thread>())
{
    heldForms_->limit = options.maxHeldFormBytes;
    QPointer<CastraServer> self(this);
    const CastraUploadLimits limits{options.maxFileBytes, options.maxConcurrentUploads, options.maxStoredBytes};
    uploadPage_ = std::make_unique<CastraUploadPage>(uploadDirectory, limits, [self](const QString& filePath) {
        // The queued call moves the news from the thread that finished the upload to the one this
        // object lives in, and `self` is tested there before use.
        QMetaObject::invokeMethod(
            self.data(),
            platform::concurrency::handedOver([self, filePath] {
                if (self)
                    self->uploaded(filePath);
            }),
            Qt::QueuedConnection);
    });
    server_->set_payload_max_length(size_t(options.maxBodyBytes));
    // Must come after uploadPage_ is made, because the dispatch lambdas take its raw pointer.
    installDispatch();
}

CastraServer::~CastraServer()
{
    // Halting first ends the accept loop and the waits on peers; without it the join could block
    // for as long as the server runs. After the join no handler can still use the upload page.
    server_->halt();
    if (thread_->thread.joinable())
        thread_->thread.join();
}

bool CastraServer::start(const Listen& listen)
{
    // A second start changes nothing and returns true, even when it asks for another host or port.
    if (thread_->thread.joinable())
        return true;
    if (!uploadPage_->prepareDirectory())
        return false;
    const std::string host = listen.host.toStdString();
    // Port 0 lets the system choose and gives the chosen port. A fixed port such as 8080 gives
    // 8080 when bound and -1 when not, so one test covers both ways.
    int bound = listen.port == 0 ? server_->bind_to_any_port(host) : (server_->bind_to_port(host, listen.port) ? listen.port : -1);
    if (bound <= 0)
        return false;
    port_ = quint16(bound);
    thread_->thread = std::thread([server = server_.get()] { server->listen_after_bind(); });
    // A stop() that comes before the accept loop runs would be lost, and the destructor with it.
    while (!server_->is_running())
        std::this_thread::yield();
    // Advertised last, when the real port is known and the accept loop runs, so a peer that finds
    // the service can reach it.
    if (listen.advertise)
        advertiser_ = std::make_unique<ServiceAdvertiser>(serviceName, QStringLiteral("_http._tcp"), port_);
    return true;
}

void CastraServer::addPost(const QString& path, std::function<void(const QList<CastraFormPart>&)> handler)
{
    // The lock lets routes be added while the server is already answering; the next request sees
    // them.
    std::lock_guard lock(routes_->mutex);
    routes_->list.append({QStringLiteral("POST"), path, std::move(handler), {}});
}

void CastraServer::addGet(const QString& path, std::function<std::optional<QByteArray>()> provider)
{
    std::lock_guard lock(routes_->mutex);
    routes_->list.append({QStringLiteral("GET"), path, {}, std::move(provider)});
}

void CastraServer::installDispatch()
{
    // The lambdas share ownership of the routes and the byte counter, but the page is a plain
    // pointer that relies on the destructor's join.
    auto routes = routes_;
    auto held = heldForms_;
    CastraUploadPage* page = uploadPage_.get();
    // One pattern takes every path, and the route is looked up per request, so routes added later
    // need no new server handler.
    server_->Get(".*", [routes, page](const httplib::Request& request, httplib::Response& response) {
        const QString path = QString::fromStdString(request.path);
        if (auto route = routes->find(QStringLiteral("GET"), path)) {
            std::optional<QByteArray> body = route->get();
            // A route whose provider has nothing to give answers 404, which a client can tell from
            // the 501 of a path nobody registered.
            if (!body) {
                response.status = 404;
                return;
            }
            response.status = 200;
            response.set_content(body->toStdString(), "text/plain; charset=utf-8");
            return;
        }
        // Tried after the routes, so a registered GET route for "/" would take the page's place.
        if (path == QLatin1String("/")) {
            page->servePage(response);
            return;
        }
        response.status = notImplemented;
    });
    server_->Post(".*", [routes, held, page](const httplib::Request& request, httplib::Response& response,
                                             const httplib::ContentReader& reader) {
        const QString path = QString::fromStdString(request.path);
        if (auto route = routes->find(QStringLiteral("POST"), path)) {
            if (!request.is_multipart_form_data()) {
                // The body is read and dropped before the answer: closing a socket with unread
                // bytes can reset the connection before the peer has read the status.
                reader([](const char*, size_t) { return true; });
                response.status = 503;
                return;
            }
            // Counts only what take() granted, so a form refused halfway gives back exactly the
            // pieces it had been allowed.
            qint64 taken = 0;
            CastraReadForm form = readForm(request, reader, [&](qint64 bytes) {
                if (!held->take(bytes))
                    return false;
                taken += bytes;
                return true;
            });
            const bool readable = form.parts.has_value();
            // The handler runs on this connection's thread before the answer is set, so a 200
            // means that it has returned. An empty form reaches it as an empty list.
            if (readable)
                route->post(*form.parts);
            form.parts.reset(); // freed before its bytes count as given back
            held->give(taken);
            // A form that passed the shared memory cap gets 503, one that passed the body cap
            // keeps the reader's 413, and any other unreadable form gets 500.
            if (readable)
                response.status = 200;
            else if (form.overHeld)
                response.status = formsBusy;
            else if (response.status != payloadTooLarge)
                response.status = 500;
            return;
        }
        // Compared without regard to case, like the routes, and only after them.
        if (path.compare(CastraUploadPage::uploadPath, Qt::CaseInsensitive) == 0) {
            page->receive(request, response, reader);
            return;
        }
        reader([](const char*, size_t) { return true; });
        response.status = notImplemented;
    });
    // Other methods get the same answer as an unknown path.
    const auto refuse = [](const httplib::Request&, httplib::Response& response) { response.status = notImplemented; };
    server_->Put(".*", refuse);
    server_->Patch(".*", refuse);
    server_->Delete(".*", refuse);
    server_->Options(".*", refuse);
}

void CastraServer::uploaded(const QString& filePath)
{
    // The locked pointer is held through the call; a delegate that is already gone is passed over
    // and the stored file stays where it is.
    if (auto delegate = delegate_.lock())
        delegate->didUploadFile(QUrl::fromLocalFile(filePath));
}
