/*
 * Runs the playlist decoder to completion against a loopback HTTP server and checks either the
 * decoded result or the type and fields of the error it throws. The one server plays two parts,
 * the playlist's host and the conversion service that a second attempt goes through, told apart by
 * the request path. It records its requests, so tests also check what was sent, how often, or that
 * nothing was sent. Other tests feed bytes or local files directly, and one captures the log and
 * standard output of a decode.
 */
#include "app/model/download/M3UDecoder.h"

#include "app/model/M3UError.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/Tasks.h"
#include "tests/support/TempHome.h"
#include "tests/support/Thrown.h"

#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

#include <sys/stat.h>

#include <gtest/gtest.h>

using testsupport::LoopbackServer;
using testsupport::runTask;

namespace {

// Some tests compare the byte count of this text with the reported size, and others rely on its
// having exactly two channels.
const std::string m3uBody = "#EXTM3U x-tvg-url=\"http://guide/x.xml\"\n"
                            "#EXTINF:-1 group-title=\"News\",One\nhttp://s/1\n"
                            "#EXTINF:-1 group-title=\"News\",Two\nhttp://s/2\n";
// Served with status 200, so that only the body can reveal that it is no playlist.
const std::string htmlPage = "<html><head><title>404</title></head><body>Not here</body></html>";

// Sets just these three fields; a test that needs another content type changes it on the returned
// reply.
LoopbackServer::Reply reply(int status, std::string body, std::multimap<std::string, std::string> headers = {})
{
    LoopbackServer::Reply r;
    r.status = status;
    r.body = std::move(body);
    r.headers = std::move(headers);
    return r;
}

QStringList titles(const PlaylistDecodeResult& result)
{
    QStringList list;
    for (const auto& c : result.channels)
        list << c.title + QLatin1Char('|') + c.urlString + QLatin1Char('|') + c.attributes.value(u"group-title");
    return list;
}

// Runs the task and hands back the error it threw, so that a test can look at its fields. ASSERT
// macros need a function returning void, so a task that succeeds is recorded with ADD_FAILURE, and
// the throw then leaves the test because there is no Error to return.
template <typename Error>
Error failureOf(QCoro::Task<PlaylistDecodeResult>&& task)
{
    auto error = testsupport::thrown<Error>([&] { runTask(std::move(task)); });
    if (!error) {
        ADD_FAILURE() << "no failure";
        throw std::logic_error("no failure");
    }
    return std::move(*error);
}

// GoogleTest builds a new fixture for each test, so the server's routes and request counts do not
// carry over from one test to the next.
class M3UDecoderTest : public testsupport::TempHomeTest {
protected:
    // The web service path of a playlist on this server, as the server reads it back.
    std::string servicePath(const std::string& playlistPath) const
    {
        // The route key is the unescaped form: for /list.m3u it is /m3u/url/ followed by the
        // server's full base address and /list.m3u, although the decoder sends that address
        // percent-escaped.
        return "/m3u/url/" + server.baseUrl().toStdString() + playlistPath;
    }
    // The base address ends in a slash here, while the URL conversion test passes one without;
    // both lead to a single slash before m3u/url.
    M3UDecoder withService() const { return M3UDecoder(QUrl(server.baseUrl() + QStringLiteral("/"))); }

    LoopbackServer server;
};

} // namespace

// The extension is taken from the path without regard to case and with the query ignored:
// a.TxT?x=1 counts, while a path of just /txt has no extension and does not.
TEST(M3UDecoderChoice, OnlyATxtExtensionSelectsTheTextList)
{
    const std::vector<std::pair<const char*, bool>> cases = {
        {"http://h/list.txt", true}, {"http://h/LIST.TXT", true}, {"http://h/a.TxT?x=1", true},
        {"http://h/list.m3u", false}, {"http://h/list.m3u8", false}, {"http://h/get.php?type=m3u", false},
        {"http://h/list", false}, {"http://h/txt", false}, {"file:///home/u/list.txt", true},
    };
    for (const auto& [url, text] : cases)
        EXPECT_EQ(M3UDecoder::isTextList(QUrl(QString::fromLatin1(url))), text) << url;
}

// The whole source address has to travel as one path segment, so its own slashes, colon and
// question mark must not survive as separators.
TEST(M3UDecoderChoice, WebServiceURLEscapesEverythingButLettersAndDigits)
{
    const QUrl base(QStringLiteral("https://service.example/api"));
    const auto converted = M3UDecoder::kordalConvertURL(QUrl(QStringLiteral("http://h.tv:80/a-b_c~d/list.m3u?x=%20&y=1")), base);
    ASSERT_TRUE(converted);
    // The fully encoded form is needed because the default QUrl text may show some escapes
    // decoded, which would defeat the checks below.
    const QString text = converted->toString(QUrl::FullyEncoded);
    ASSERT_TRUE(text.startsWith(QStringLiteral("https://service.example/api/m3u/url/"))) << text.toStdString();
    const QString tail = text.mid(QStringLiteral("https://service.example/api/m3u/url/").size());
    EXPECT_FALSE(tail.contains(QLatin1Char('/')) || tail.contains(QLatin1Char(':')) || tail.contains(QLatin1Char('?')));
    EXPECT_TRUE(tail.startsWith(QStringLiteral("http%3A%2F%2Fh")));
    // The source holds %20; its percent sign becomes %25, which gives %2520, so one round of
    // unescaping restores the original address exactly.
    EXPECT_TRUE(tail.contains(QStringLiteral("%2520"))) << "a percent sign is escaped in turn";
    EXPECT_FALSE(converted->hasQuery());

    // There is no converted address for a local file, nor when the service base is empty.
    EXPECT_FALSE(M3UDecoder::kordalConvertURL(QUrl(QStringLiteral("file:///tmp/list.m3u")), base));
    EXPECT_FALSE(M3UDecoder::kordalConvertURL(QUrl(QStringLiteral("http://h/list.m3u")), QUrl()));
}

TEST_F(M3UDecoderTest, ConditionalDownloadSendsTheTagAndTurns304IntoNotModified)
{
    // The handler answers 304 only to the tag including its quotes, so the stored tag must be sent
    // unchanged.
    server.route("GET", "/list.m3u", [](const LoopbackServer::Request& request) {
        if (request.header("If-None-Match") == "\"v1\"")
            return reply(304, "");
        return reply(200, m3uBody, {{"ETag", "\"v2\""}});
    });
    M3U::Playlist playlist;
    playlist.url = server.url(QStringLiteral("/list.m3u"));
    playlist.configuration.etag = QStringLiteral("\"v1\"");
    const auto error = failureOf<M3UHTTPResponseError>(M3UDecoder().decode(playlist));
    EXPECT_EQ(error.message(), "Data not modified");

    // A tag the server does not know brings the full body, and the result carries the new tag from
    // the reply.
    playlist.configuration.etag = QStringLiteral("\"old\"");
    const PlaylistDecodeResult result = runTask(M3UDecoder().decode(playlist));
    EXPECT_EQ(result.etag, QStringLiteral("\"v2\""));
    ASSERT_TRUE(result.extm3u);
    EXPECT_EQ(result.extm3u->tvgURL, "http://guide/x.xml");
    EXPECT_EQ(result.size, qint64(m3uBody.size()));
    EXPECT_EQ(titles(result), QStringList({"One|http://s/1|News", "Two|http://s/2|News"}));

    // No stored tag, no header. (An empty tag is sent as an empty header, which the test
    // server's parser drops, so only the absent case is checked here.)
    playlist.configuration.etag.reset();
    runTask(M3UDecoder().decode(playlist));
    const auto sent = server.requests("/list.m3u");
    // Each decode made one request, so index 2 is the one sent after the tag was reset.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].headers.count("If-None-Match"), 0u);
}

// With a service configured, a 304 from the playlist's host is not final: the decoder asks the
// service too, and only a 304 from there as well reaches the caller.
TEST_F(M3UDecoderTest, NotModifiedIsRetriedThroughTheServiceWithTheSameTag)
{
    server.serve("/list.m3u", reply(304, ""));
    server.route("GET", servicePath("/list.m3u"), [](const LoopbackServer::Request&) { return reply(200, m3uBody); });
    M3U::Playlist playlist;
    playlist.url = server.url(QStringLiteral("/list.m3u"));
    playlist.configuration.etag = QStringLiteral("tag");
    const PlaylistDecodeResult result = runTask(withService().decode(playlist));
    EXPECT_EQ(result.channels.size(), 2);
    const auto retried = server.requests(servicePath("/list.m3u"));
    ASSERT_EQ(retried.size(), 1u);
    EXPECT_EQ(retried[0].header("If-None-Match"), "tag");
    EXPECT_TRUE(retried[0].params.empty()) << "the retry carries no query item";

    // Both answer 304: the caller sees "not modified".
    server.route("GET", servicePath("/list.m3u"), [](const LoopbackServer::Request&) { return reply(304, ""); });
    // The returned error is not needed, since failureOf itself fails the test when nothing is
    // thrown.
    failureOf<M3UHTTPResponseError>(withService().decode(playlist));
}

// The status is judged before the body, for both list formats: the 404 and the text list's 500
// carry readable playlists and still fail. With status 200 the HTML body is what causes the
// failure.
TEST_F(M3UDecoderTest, ErrorStatusesAndErrorPagesFail)
{
    server.serve("/missing.m3u", reply(404, m3uBody)); // a playlist-looking body is still not read
    server.serve("/broken.m3u", reply(500, "oops"));
    server.serve("/page.m3u", reply(200, htmlPage));
    server.serve("/page.txt", reply(500, "News,#genre#\nOne,http://s/1\n"));
    EXPECT_EQ(failureOf<M3UDownloadError>(M3UDecoder().decode(server.url(QStringLiteral("/missing.m3u")))).status(), 404);
    EXPECT_EQ(failureOf<M3UDownloadError>(M3UDecoder().decode(server.url(QStringLiteral("/broken.m3u")))).status(), 500);
    EXPECT_EQ(failureOf<M3UError>(M3UDecoder().decode(server.url(QStringLiteral("/page.m3u")))).kind(),
              M3UError::Kind::decodeDataFoundHTMLError);
    EXPECT_EQ(failureOf<M3UDownloadError>(M3UDecoder().decode(server.url(QStringLiteral("/page.txt")))).status(), 500);
    // The overload taking a stored playlist must report the same error as the one taking a URL.
    M3U::Playlist stored;
    stored.url = server.url(QStringLiteral("/missing.m3u"));
    EXPECT_EQ(failureOf<M3UDownloadError>(M3UDecoder().decode(stored)).status(), 404);
}

// The two attempts fail in different ways, HTML first and then a 404, so the error type shows
// which of them was reported.
TEST_F(M3UDecoderTest, WhenBothAttemptsFailTheRetryErrorIsReported)
{
    server.serve("/page.m3u", reply(200, htmlPage));
    // The service path is not served: 404.
    const auto error = failureOf<M3UDownloadError>(withService().decode(server.url(QStringLiteral("/page.m3u"))));
    EXPECT_EQ(error.status(), 404);
    EXPECT_EQ(server.requestCount(servicePath("/page.m3u")), 1u);
}

TEST_F(M3UDecoderTest, StreamedAndWholeTextListsAgreeOnUtf8Input)
{
    // Starts with a byte-order mark, which must not become part of the first group name, and has a
    // title with two-byte characters.
    const std::string lf = "\xEF\xBB\xBFNieuws,#genre#\nÉén,http://s/1\nTwee,http://s/2\nSport,#genre#\nDrie,http://s/3\n";
    std::string crlf;
    // Builds the same list with CRLF line ends; it is five bytes longer, one for each line, and
    // the size checks below count those bytes.
    for (char c : lf) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    for (const std::string& body : {lf, crlf}) {
        // Not a text type: the test server would compress it and drop the length.
        LoopbackServer::Reply plain = reply(200, body, {{"ETag", "e"}});
        plain.contentType = "application/octet-stream";
        server.serve("/list.txt", plain);
        const QUrl url = server.url(QStringLiteral("/list.txt"));
        const PlaylistDecodeResult streamed = runTask(M3UDecoder().decode(url));
        // This overload gets the bytes directly; the .txt address marks them as a text list.
        const PlaylistDecodeResult whole = runTask(M3UDecoder().decode(QByteArray::fromStdString(body), url));
        EXPECT_EQ(titles(streamed), titles(whole));
        // Five lines give three channels, because the two #genre# lines only name groups.
        EXPECT_EQ(titles(streamed).size(), 3);
        EXPECT_EQ(streamed.size, qint64(body.size())); // the announced length
        EXPECT_EQ(whole.size, qint64(body.size()));
        EXPECT_EQ(streamed.etag, QStringLiteral("e"));
        // Only an HTTP reply can supply a tag, so bytes passed in directly have none.
        EXPECT_FALSE(whole.etag);
        EXPECT_FALSE(streamed.extm3u);
    }
}

TEST_F(M3UDecoderTest, StreamedTextListFollowsItsOwnLineAndEncodingRules)
{
    // VT is a line break for the whole-body reader only; a bad byte becomes U+FFFD on the stream.
    const std::string body = "A,http://s/a\x0B" "B,http://s/b\nCaf\xE9,http://s/c\n";
    server.serve("/odd.txt", reply(200, body));
    const QUrl url = server.url(QStringLiteral("/odd.txt"));
    const PlaylistDecodeResult streamed = runTask(M3UDecoder().decode(url));
    // On the stream the first line runs through the VT up to the newline and yields no channel,
    // which leaves only the third entry. The whole-body reader splits at the VT and finds all
    // three.
    ASSERT_EQ(streamed.channels.size(), 1);
    EXPECT_EQ(streamed.channels[0].title, QStringLiteral("Caf\uFFFD"));
    const PlaylistDecodeResult whole = runTask(M3UDecoder().decode(QByteArray::fromStdString(body), url));
    EXPECT_EQ(whole.channels.size(), 3);

    // A successful reply whose only line has no comma gives no channel, and that is an error
    // rather than an empty result.
    server.serve("/empty.txt", reply(200, "no channels here\n"));
    EXPECT_EQ(failureOf<M3UError>(M3UDecoder().decode(server.url(QStringLiteral("/empty.txt")))).kind(),
              M3UError::Kind::decodeWithEmptyChannelsError);
}

// The plain path has no route, so the first attempt fails and the result, tag included, comes from
// the service's reply.
TEST_F(M3UDecoderTest, FailedDownloadIsRetriedAtTheServicePathOnce)
{
    // The header is spelled Etag here and ETag elsewhere; the lookup must ignore case.
    server.route("GET", servicePath("/gone.m3u"), [](const LoopbackServer::Request&) { return reply(200, m3uBody, {{"Etag", "s"}}); });
    const PlaylistDecodeResult result = runTask(withService().decode(server.url(QStringLiteral("/gone.m3u"))));
    EXPECT_EQ(result.channels.size(), 2);
    EXPECT_EQ(result.etag, QStringLiteral("s"));
    EXPECT_EQ(server.requestCount("/gone.m3u"), 1u);
    EXPECT_EQ(server.requestCount(servicePath("/gone.m3u")), 1u);
}

TEST_F(M3UDecoderTest, LocalFilesAreReadHereAndNeverSentToTheService)
{
    const QString path = home.path() + QStringLiteral("/picked.m3u");
    {
        // The inner block closes the file, which flushes its bytes to disk before the decoder
        // opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(m3uBody));
    }
    // A service is configured on purpose: the empty request list at the end shows that neither a
    // good nor a missing local file leads to a request.
    const PlaylistDecodeResult result = runTask(withService().decode(QUrl::fromLocalFile(path)));
    EXPECT_EQ(result.channels.size(), 2);
    EXPECT_FALSE(result.etag);

    failureOf<M3UError>(withService().decode(QUrl::fromLocalFile(home.path() + QStringLiteral("/missing.m3u"))));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(M3UDecoderTest, LocalSourcesThatAreNotRegularFilesFailAtOnce)
{
    const QString fifo = home.path() + QStringLiteral("/pipe.m3u");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A FIFO that nobody writes would block a plain open; a device would be read without end.
    for (const QString& path : {QStringLiteral("/dev/zero"), fifo, home.path()}) {
        const auto error = failureOf<M3UError>(withService().decode(QUrl::fromLocalFile(path)));
        EXPECT_EQ(error.kind(), M3UError::Kind::localSourceNotAFileError) << path.toStdString();
        EXPECT_EQ(error.message(), "Only a regular file can be read as a playlist.");
    }
    EXPECT_TRUE(server.requests().empty());
}

namespace {
// Every log message and everything written to the standard output while it lives.
class CapturedOutput {
public:
    // Takes over Qt's message handler and file descriptor 1, both process-wide, so only one
    // unfinished capture may exist at a time.
    CapturedOutput()
    {
        // The list is shared by all instances, so text from an earlier capture is dropped first.
        lines() = {};
        // Qt takes a plain function pointer, so the lambda cannot capture this; that is why the
        // lines live in a static list.
        previousHandler_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            lines().append(QString::fromLatin1(context.category) + QStringLiteral(": ") + text);
        });
        // Text buffered earlier must reach the real output before the descriptor is switched, or
        // it would land in the capture file.
        std::fflush(stdout);
        savedStdout_ = ::dup(STDOUT_FILENO);
        file_.open();
        ::dup2(file_.handle(), STDOUT_FILENO);
    }
    ~CapturedOutput() { finish(); }
    // Restores output and handler, then adds the file's lines to the log lines. Later calls,
    // including the destructor's, skip the restoring and return the list as it is.
    QStringList finish()
    {
        if (savedStdout_ >= 0) {
            // Flushed while the descriptor still points to the file; after the switch back,
            // buffered text would go to the real output.
            std::fflush(stdout);
            ::dup2(savedStdout_, STDOUT_FILENO);
            ::close(savedStdout_);
            savedStdout_ = -1;
            qInstallMessageHandler(previousHandler_);
            // Writing through the duplicated descriptor moved the shared file offset to the end,
            // so reading must start over.
            file_.seek(0);
            for (const QByteArray& line : file_.readAll().split('\n'))
                if (!line.isEmpty())
                    lines().append(QStringLiteral("stdout: ") + QString::fromUtf8(line));
        }
        return lines();
    }

private:
    static QStringList& lines()
    {
        static QStringList captured;
        return captured;
    }
    QtMessageHandler previousHandler_ = nullptr;
    int savedStdout_ = -1;
    QTemporaryFile file_;
};
} // namespace

TEST_F(M3UDecoderTest, PlaylistNotesAreDebugLinesWithoutTheAccountsCredentials)
{
    // Made to cause two notes and one channel: an overlong unknown tag, an address with no #EXTINF
    // before it, and a proper entry.
    const std::string body = "#EXTM3U\n#EXTXBAD " + std::string(5000, 'x') + "\n"
                             "http://127.0.0.1/live/acct7/s3cret9/1.ts\n"
                             "#EXTINF:-1,One\nhttp://127.0.0.1/live/acct7/s3cret9/2.ts\n";
    server.serve("/get.php", body, "audio/x-mpegurl");
    // The user name and password from this query appear again as path segments in the list's
    // addresses, where the log must mask them.
    const QUrl account = server.url(QStringLiteral("/get.php?username=acct7&password=s3cret9&type=m3u"));

    CapturedOutput quiet;
    EXPECT_EQ(runTask(M3UDecoder().decode(account)).channels.size(), 1);
    for (const QString& line : quiet.finish())
        EXPECT_FALSE(line.contains("PlaylistReader") || line.contains("s3cret9")) << line.toStdString();

    QLoggingCategory::setFilterRules(QStringLiteral("corp.velquin.zuml.*.debug=true"));
    // The first capture is already finished, so it does not interfere with this one, and its
    // destructor will restore nothing.
    CapturedOutput debug;
    EXPECT_EQ(runTask(M3UDecoder().decode(account)).channels.size(), 1);
    const QStringList lines = debug.finish();
    // Filter rules are global to the process, so they are reset before the checks, some of which
    // can end the test early.
    QLoggingCategory::setFilterRules(QString());
    QStringList notes;
    // The credentials must be missing from every captured line, whatever its category, while only
    // the reader's own lines are counted as notes.
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains("s3cret9") || line.contains("acct7")) << line.toStdString();
        if (line.startsWith("corp.velquin.zuml.PlaylistReader: "))
            notes << line;
    }
    ASSERT_EQ(notes.size(), 2) << notes.join('\n').toStdString();
    // The tag line has over 5000 characters, yet its note stays below 400 and ends the quoted text
    // with an ellipsis.
    EXPECT_LT(notes[0].size(), 400);
    EXPECT_TRUE(notes[0].contains(QStringLiteral("xxx\u2026\""))) << notes[0].toStdString();
    EXPECT_TRUE(notes[1].contains("http://127.0.0.1/live/***/***/1.ts")) << notes[1].toStdString();
}

// The URL serves only to name the source here: the bytes are already at hand, so no second attempt
// is made although a service is configured.
TEST_F(M3UDecoderTest, BytesWithoutChannelsFailAtOnceNamingTheURL)
{
    const QUrl url(QStringLiteral("file:///picked/list.m3u"));
    const auto error = failureOf<M3UError>(withService().decode(QByteArray("#EXTM3U\n# nothing\n"), url));
    EXPECT_EQ(error.kind(), M3UError::Kind::decodeWithEmptyChannelsError);
    EXPECT_EQ(error.url(), url);
    EXPECT_TRUE(server.requests().empty());
}
