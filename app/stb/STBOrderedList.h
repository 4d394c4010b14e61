#pragma once

#include "app/stb/STBPaging.h"

#include "platform/json/Decoding.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

namespace STB {

// One page of a list as the portal reports it. The counters must arrive as JSON integers.
template <typename T>
struct OrderedList {
    QList<T> data;
    qint64 totalItems = 0;
    qint64 maxPageItems = 0;
    qint64 selectedItem = 0;
    qint64 curPage = 0;

    // totalItems / maxPageItems rounded up; 0 when the page size is 0.
    qint64 pageCount() const { return Paging::pageCount(totalItems, maxPageItems); }

    static OrderedList decode(const platform::json::Value& value)
    {
        const platform::json::Object object(value);
        OrderedList list;
        list.data = object.decode<QList<T>>(u"data");
        list.totalItems = object.wholeNumber(u"totalItems");
        list.maxPageItems = object.wholeNumber(u"maxPageItems");
        list.selectedItem = object.wholeNumber(u"selectedItem");
        list.curPage = object.wholeNumber(u"curPage");
        return list;
    }

    // Under the field names, for item records that encode themselves.
    QJsonObject toJsonObject() const
    {
        QJsonArray items;
        for (const T& item : data)
            items.append(item.toJsonObject());
        return {{QStringLiteral("data"), items},
                {QStringLiteral("totalItems"), totalItems},
                {QStringLiteral("maxPageItems"), maxPageItems},
                {QStringLiteral("selectedItem"), selectedItem},
                {QStringLiteral("curPage"), curPage}};
    }

    friend bool operator==(const OrderedList&, const OrderedList&) = default;
};

} // namespace STB
