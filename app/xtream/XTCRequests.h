#pragma once

#include "app/xtream/XTCCategory.h"
#include "app/xtream/XTCKeys.h"
#include "app/xtream/XTCLiveStream.h"
#include "app/xtream/XTCSerie.h"
#include "app/xtream/XTCSeriesInfo.h"
#include "app/xtream/XTCVODInfo.h"
#include "app/xtream/XTCVodStream.h"
#include "platform/net/QueryEncoder.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <concepts>

namespace XTC {

// Text parameters of one portal call, by name: a name occurs once, a later value replaces an
// earlier one, and the order of the query items is not part of the contract.
using Parameters = QMap<QString, QString>;

// A request record: its fields, encoded as a JSON object under their wire keys (absent
// optionals left out), become the parameters; `action` names the portal operation.
template <typename R>
concept APIRequest = requires(const R& request) {
    { R::action } -> std::convertible_to<QStringView>;
    { request.encode() } -> std::same_as<QJsonObject>;
};
// The reply side: the type the reply body decodes into.
template <typename R>
concept APIResponse = requires { typename R::Response; };

// The parameters of an encoded request: the object when every member is a JSON string, else
// nothing at all (a request whose fields are not all text sends only the account and action).
Parameters stringDictionary(const QJsonObject& encoded);
template <APIRequest R>
Parameters stringDictionary(const R& request)
{
    return stringDictionary(request.encode());
}

// One query item per entry, in the map's order.
platform::net::QueryEncoder::QueryItems queryItems(const Parameters& parameters);
// Every entry of `incoming` put into `target`, replacing the value of a name already there.
void mergeKeepingNew(Parameters& target, const Parameters& incoming);

struct GetLiveCategories {
    static constexpr QStringView action = Wire::Action::getLiveCategories;
    using Response = QList<Category>;
    QJsonObject encode() const { return {}; }
};
struct GetVodCategories {
    static constexpr QStringView action = Wire::Action::getVodCategories;
    using Response = QList<Category>;
    QJsonObject encode() const { return {}; }
};
struct GetSeriesCategories {
    static constexpr QStringView action = Wire::Action::getSeriesCategories;
    using Response = QList<Category>;
    QJsonObject encode() const { return {}; }
};
struct GetAllLiveStreams {
    static constexpr QStringView action = Wire::Action::getLiveStreams;
    using Response = QList<LiveStream>;
    QJsonObject encode() const { return {}; }
};
struct GetLiveStreams {
    static constexpr QStringView action = Wire::Action::getLiveStreams;
    using Response = QList<LiveStream>;
    QString categoryId;
    QJsonObject encode() const { return {{Wire::categoryId.toString(), categoryId}}; }
};
struct GetAllVODStreams {
    static constexpr QStringView action = Wire::Action::getVodStreams;
    using Response = QList<VodStream>;
    QJsonObject encode() const { return {}; }
};
struct GetVODStreams {
    static constexpr QStringView action = Wire::Action::getVodStreams;
    using Response = QList<VodStream>;
    QString categoryId;
    QJsonObject encode() const { return {{Wire::categoryId.toString(), categoryId}}; }
};
struct GetAllSeries {
    static constexpr QStringView action = Wire::Action::getSeries;
    using Response = QList<Serie>;
    QJsonObject encode() const { return {}; }
};
struct GetSeries {
    static constexpr QStringView action = Wire::Action::getSeries;
    using Response = QList<Serie>;
    QString categoryId;
    QJsonObject encode() const { return {{Wire::categoryId.toString(), categoryId}}; }
};
struct GetVODInfo {
    static constexpr QStringView action = Wire::Action::getVodInfo;
    using Response = VODInfo;
    QString vodId;
    QJsonObject encode() const { return {{Wire::vodId.toString(), vodId}}; }
};
struct GetSeriesInfo {
    static constexpr QStringView action = Wire::Action::getSeriesInfo;
    using Response = SeriesInfo;
    QString seriesId;
    QJsonObject encode() const { return {{Wire::seriesId.toString(), seriesId}}; }
};

} // namespace XTC
