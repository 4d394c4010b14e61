#pragma once

#include "Castra/Castra.h"
#include "Castra/CastraJson.h"
#include "Lumen/Address.h"
#include "platform/net/HttpClient.h"

#include <QCoroTask>
#include <QIODevice>

#include <chrono>
#include <optional>

struct CastraClientOptions {
    std::chrono::milliseconds timeout{60000};  // no byte for this long ends an exchange
    std::chrono::milliseconds deadline{60000}; // nor does one last longer (a posted file: see postForm)
    // A companion answers a post with nothing and a query with one small record.
    qint64 maxReplyBytes = 1024 * 1024;
};

// Talks to one companion at its resolved address. A small value: make one per exchange.
class CastraClient {
public:
    using Options = CastraClientOptions;

    explicit CastraClient(Address address, Options options = {}) : address_(std::move(address)), options_(options) {}

    const Address& address() const { return address_; }
    const Options& options() const { return options_; }

    // Posts a form: "body" with the record's JSON, then "data" with the device's bytes when one
    // is given. The companion's answer whatever its status, or none when no answer came (no
    // route, refused, timed out, an address that makes no URL, an answer over the cap, a large
    // form that could not be put in a temporary file). Never throws. A redirect is returned as
    // it is, never followed.
    template <typename T>
    QCoro::Task<std::optional<platform::net::HttpResponse>> post(Castra::Path path, const T& record,
                                                                 QIODevice* data = nullptr) const
    {
        return postForm(path, CastraJson::encode(record), data);
    }

    // Asks for a record. Throws CastraError(badEndpoint) when the address makes no URL, the
    // transport's HttpError, or the decoder's DecodingError for any body that is not the record
    // (so "nothing plays", a 404 without a body, arrives as a DecodingError).
    template <typename T>
    QCoro::Task<T> get(Castra::Path path) const
    {
        QCoro::Task<QByteArray> fetch = getBody(path);
        QByteArray body = co_await fetch;
        co_return CastraJson::decode<T>(std::move(body));
    }

    // The request URL of an endpoint, or nothing when the address makes no valid URL.
    std::optional<QUrl> url(Castra::Path path) const;

    QCoro::Task<std::optional<platform::net::HttpResponse>> postForm(Castra::Path path, QByteArray json,
                                                                     QIODevice* data) const;

private:
    QCoro::Task<QByteArray> getBody(Castra::Path path) const;
    platform::net::HttpRequest request(QUrl url, QByteArray method) const;

    Address address_;
    Options options_;
};
