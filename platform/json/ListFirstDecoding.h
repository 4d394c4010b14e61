#pragma once

#include "platform/json/Value.h"

namespace platform::json {

// The rule of the lenient values whose first form is a list: null gives the lenient value's null
// (its default), a list that fails for any reason but a type mismatch (a missing key or a null
// inside an element) gives null too, and a type mismatch, of the value or anywhere inside the
// list, moves on to `otherForm()`, whose error then stands.
//
// The form is told from the value's kind before anything is decoded: a failed attempt builds an
// error whose coding path walks every earlier sibling, which made long lists of records holding
// the other form quadratic.
template <typename List, typename Lenient, typename FromList, typename OtherForm>
Lenient decodeListFirst(const Value& value, FromList fromList, OtherForm otherForm)
{
    switch (value.type()) {
    case Value::Type::Null:
        return Lenient();
    case Value::Type::Array:
        try {
            return fromList(value.template decode<List>());
        } catch (const DecodingError& error) {
            if (error.kind() != DecodingError::Kind::TypeMismatch)
                return Lenient();
        }
        break;
    default:
        break;
    }
    return otherForm();
}

} // namespace platform::json
