#pragma once

#include "app/stb/STBProtocol.h"
#include "app/stb/STBType.h"

#include <QList>
#include <QPair>
#include <QString>

// The typed requests of a portal. Every field is text and travels as a query item under its wire
// name; the client adds "action" (replacing any item of that name) and unwraps the reply from
// "js" as the request's Response.
namespace STB {

using Parameters = QList<QPair<QString, QString>>;

struct Token;
struct Genre;
struct Channel;
struct Stream;
struct Link;
struct Profile;
template <typename T> struct OrderedList;

struct Handshake {
    using Response = Token;
    QString jsHttpRequest = Protocol::Value::jsHttpRequest;
    QString type = rawValue(STBType::stb);

    static QString action() { return Protocol::Action::handshake; }
    Parameters parameters() const
    {
        return {{Protocol::Item::jsHttpRequest, jsHttpRequest}, {Protocol::Item::type, type}};
    }
};

// Genres of live television, or the categories of films and series.
struct GetGenres {
    using Response = QList<Genre>;
    QString jsHttpRequest = Protocol::Value::jsHttpRequest;
    QString type; // an STBType's raw value; any other text asks for genres

    GetGenres() = default;
    explicit GetGenres(STBType kind) : type(rawValue(kind)) {}

    QString action() const
    {
        const auto kind = stbTypeFromRawValue(type);
        return kind == STBType::vod || kind == STBType::series ? QString(Protocol::Action::getCategories)
                                                               : QString(Protocol::Action::getGenres);
    }
    Parameters parameters() const
    {
        return {{Protocol::Item::jsHttpRequest, jsHttpRequest}, {Protocol::Item::type, type}};
    }
};

namespace Itv {
struct GetAllChannels {
    using Response = OrderedList<Channel>;
    QString jsHttpRequest = Protocol::Value::jsHttpRequest;
    QString type = rawValue(STBType::itv);

    static QString action() { return Protocol::Action::getAllChannels; }
    Parameters parameters() const
    {
        return {{Protocol::Item::jsHttpRequest, jsHttpRequest}, {Protocol::Item::type, type}};
    }
};
} // namespace Itv

// One page of the films or series of a genre.
template <typename T>
struct GetOrderedList {
    using Response = OrderedList<T>;
    QString jsHttpRequest = Protocol::Value::jsHttpRequest;
    QString type;
    QString sortedBy = Protocol::Value::sortByNumber;
    QString forceChannelLinkCheck; // sent as an item with an empty value
    QString fav = QStringLiteral("0");
    QString hd = QStringLiteral("0");
    QString page;
    QString genre;

    GetOrderedList(STBType kind, QString genreId, qint64 pageNumber)
        : type(rawValue(kind)), page(QString::number(pageNumber)), genre(std::move(genreId))
    {
    }

    static QString action() { return Protocol::Action::getOrderedList; }
    Parameters parameters() const
    {
        return {{Protocol::Item::jsHttpRequest, jsHttpRequest},
                {Protocol::Item::type, type},
                {Protocol::Item::sortedBy, sortedBy},
                {Protocol::Item::forceChannelLinkCheck, forceChannelLinkCheck},
                {Protocol::Item::fav, fav},
                {Protocol::Item::hd, hd},
                {Protocol::Item::page, page},
                {Protocol::Item::genre, genre}};
    }
};

// The playable link of a channel's or film's command.
struct CreateLink {
    using Response = Link;
    QString jsHttpRequest = Protocol::Value::jsHttpRequest;
    QString forcedStorage = Protocol::Value::forcedStorageUndefined;
    QString disableAd = QStringLiteral("0");
    QString download = QStringLiteral("0");
    QString type;
    QString cmd;

    CreateLink(STBType kind, QString command) : type(rawValue(kind)), cmd(std::move(command)) {}

    static QString action() { return Protocol::Action::createLink; }
    Parameters parameters() const
    {
        return {{Protocol::Item::jsHttpRequest, jsHttpRequest},
                {Protocol::Item::forcedStorage, forcedStorage},
                {Protocol::Item::disableAd, disableAd},
                {Protocol::Item::download, download},
                {Protocol::Item::type, type},
                {Protocol::Item::cmd, cmd}};
    }
};

struct GetProfile {
    using Response = Profile;
    QString jsHttpRequest = Protocol::Value::jsHttpRequest;
    QString type = rawValue(STBType::stb);

    static QString action() { return Protocol::Action::getProfile; }
    Parameters parameters() const
    {
        return {{Protocol::Item::jsHttpRequest, jsHttpRequest}, {Protocol::Item::type, type}};
    }
};

namespace Series {

// The seasons of one series: one entry per season.
struct GetOrderedList {
    using Response = OrderedList<Stream>;
    QString jsHttpRequest = Protocol::Value::jsHttpRequest;
    QString type = rawValue(STBType::series);
    QString movieId;
    QString page;

    GetOrderedList(QString seriesId, qint64 pageNumber)
        : movieId(std::move(seriesId)), page(QString::number(pageNumber))
    {
    }

    static QString action() { return Protocol::Action::getOrderedList; }
    Parameters parameters() const
    {
        return {{Protocol::Item::jsHttpRequest, jsHttpRequest},
                {Protocol::Item::type, type},
                {Protocol::Item::movieId, movieId},
                {Protocol::Item::page, page}};
    }
};

// The link of one episode. The only request without "JsHttpRequest": portals answer it as is.
struct CreateLink {
    using Response = Link;
    QString series;
    QString type = rawValue(STBType::vod);
    QString cmd;

    CreateLink(const QString& seasonId, qint64 episode)
        : series(QString::number(episode)), cmd(QStringLiteral("/media/") + seasonId + QStringLiteral(".mpg"))
    {
    }

    static QString action() { return Protocol::Action::createLink; }
    Parameters parameters() const
    {
        return {{Protocol::Item::series, series}, {Protocol::Item::type, type}, {Protocol::Item::cmd, cmd}};
    }
};

} // namespace Series
} // namespace STB
