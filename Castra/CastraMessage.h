#pragma once

#include "Castra/CastraError.h"
#include "Castra/CastraJson.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <exception>
#include <optional>
#include <variant>

// What a companion's POST handler receives: the decoded "body" record and the "data" bytes
// when the form had them.
template <typename T>
struct CastraMessage {
    T body;
    std::optional<QByteArray> data;
};

// A message, or why the form gave none (CastraError, or the decoder's DecodingError).
template <typename T>
using CastraResult = std::variant<CastraMessage<T>, std::exception_ptr>;

// One part of a posted multipart form, in the order sent. Parts with a file name are files,
// the others form fields.
struct CastraFormPart {
    QString name;
    std::optional<QString> fileName;
    QByteArray bytes;
};

// Reads a form's fields in order: the first "body" that does not decode ends the walk with its
// error, a later "body" or "data" replaces an earlier one, files and other names are skipped.
template <typename T>
CastraResult<T> readCastraMessage(const QList<CastraFormPart>& parts)
{
    std::optional<T> body;
    std::optional<QByteArray> data;
    for (const CastraFormPart& part : parts) {
        if (part.fileName)
            continue;
        if (part.name == QLatin1String("body")) {
            try {
                body = CastraJson::decode<T>(part.bytes);
            } catch (...) {
                return std::current_exception();
            }
        } else if (part.name == QLatin1String("data")) {
            data = part.bytes;
        }
    }
    if (!body)
        return std::make_exception_ptr(CastraError(CastraError::Code::bodyNotFound));
    return CastraMessage<T>{std::move(*body), std::move(data)};
}
