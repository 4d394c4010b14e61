/*
 * Gives typed access to a parsed JSON document without building a tree of objects. A Value holds a
 * pointer to the document's data, an index into its tape and the key rule; strings and numbers
 * stay as raw bytes until a conversion is asked for. Object and Array check the kind when they are
 * built, then step along the tape, where a member's value sits right after its key, and pass the
 * key rule on to the Values they hand out. Errors are thrown as DecodingError with a path worked
 * out at that moment. The data must outlive the Values pointing at it.
 */
#include "platform/json/Value.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringDecoder>

#include "platform/json/NumberText.h"
#include "platform/text/Strings.h"

#include <charconv>

#include <cmath>
#include <limits>

namespace platform::json {

using detail::Node;

namespace {

const char* kindName(Node::Kind kind)
{
    switch (kind) {
    case Node::Null:
        return "null";
    case Node::False:
    case Node::True:
        return "a boolean";
    case Node::Number:
        return "a number";
    case Node::String:
        return "a string";
    case Node::Array:
        return "an array";
    case Node::Object:
        return "an object";
    }
    return "a value";
}

char16_t asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char16_t(c - 'A' + 'a') : char16_t(static_cast<unsigned char>(c));
}

char16_t asciiLower(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') ? char16_t(u - u'A' + u'a') : u;
}

// Comparing lengths first works because an ASCII byte is one UTF-16 unit. Find calls this only for
// keys with neither escapes nor non-ASCII bytes.
bool isAsciiKey(QStringView field, std::string_view raw)
{
    if (qsizetype(raw.size()) != field.size())
        return false;
    for (qsizetype i = 0; i < field.size(); ++i)
        if (field[i] != QChar::fromLatin1(raw[size_t(i)]))
            return false;
    return true;
}

QString decodeUtf8(std::string_view bytes, bool& valid)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    valid = !decoder.hasError();
    return text;
}

// The parser has checked the escapes' syntax; this only resolves them.
QString unescape(std::string_view raw, bool& valid)
{
    QString text;
    // The byte count is enough room: UTF-8 never uses fewer bytes than UTF-16 uses units, and an
    // escape shrinks.
    text.reserve(qsizetype(raw.size()));
    valid = true;
    size_t runStart = 0;
    // Decodes the plain bytes since the last escape in one go. A backslash byte cannot occur
    // inside a multi-byte UTF-8 character, so a run never splits one. One bad run makes the whole
    // string invalid.
    auto flushRun = [&](size_t runEnd) {
        if (runEnd > runStart) {
            bool runValid = true;
            text.append(decodeUtf8(raw.substr(runStart, runEnd - runStart), runValid));
            valid = valid && runValid;
        }
    };
    for (size_t i = 0; i < raw.size();) {
        if (raw[i] != '\\') {
            ++i;
            continue;
        }
        flushRun(i);
        // Reading past the backslash without a bounds check relies on the parser having refused
        // unfinished escapes.
        const char escape = raw[i + 1];
        switch (escape) {
        case 'b': text.append(QChar(u'\b')); break;
        case 'f': text.append(QChar(u'\f')); break;
        case 'n': text.append(QChar(u'\n')); break;
        case 'r': text.append(QChar(u'\r')); break;
        case 't': text.append(QChar(u'\t')); break;
        case 'u': {
            char16_t unit = 0;
            for (size_t k = 0; k < 4; ++k)
                unit = char16_t(unit * 16 + platform::text::hexDigitValue(raw[i + 2 + k]));
            text.append(QChar(unit));
            // Skips the four digits; the shared step below skips the backslash and the u, six
            // bytes in total.
            i += 4;
            break;
        }
        default: text.append(QLatin1Char(escape)); break; // " \ /
        }
        i += 2;
        runStart = i;
    }
    flushRun(raw.size());
    return text;
}

} // namespace

Value::Type Value::type() const
{
    switch (node().kind()) {
    case Node::Null:
        return Type::Null;
    case Node::False:
    case Node::True:
        return Type::Bool;
    case Node::Number:
        return Type::Number;
    case Node::String:
        return Type::String;
    case Node::Array:
        return Type::Array;
    case Node::Object:
        return Type::Object;
    }
    return Type::Null;
}

// A view of the bytes as sent, with escapes unresolved; it also serves for the digits of a number.
// Nothing is copied, so it must not outlive the document's data.
std::string_view Value::rawString() const
{
    const Node& n = node();
    return std::string_view(data_->bytes.constData() + n.a, n.length());
}

void Value::requireKind(Node::Kind kind, const char* expected) const
{
    if (node().kind() != kind)
        failTypeMismatch(expected);
}

// Null is reported as ValueNotFound and another wrong kind as TypeMismatch. Decoders with a second
// form rely on the difference: decodeListFirst moves on only after a TypeMismatch.
void Value::failTypeMismatch(const char* expected) const
{
    const Node::Kind found = node().kind();
    if (found == Node::Null)
        fail(DecodingError::Kind::ValueNotFound, QStringLiteral("expected %1, found null").arg(QLatin1String(expected)));
    fail(DecodingError::Kind::TypeMismatch,
         QStringLiteral("expected %1, found %2").arg(QLatin1String(expected), QLatin1String(kindName(found))));
}

QString Value::toString() const
{
    requireKind(Node::String, "a string");
    const Node& n = node();
    const std::string_view raw = rawString();
    // With no flags set the bytes are plain ASCII, so they can be widened directly without UTF-8
    // checks.
    if (n.flags() == Node::None)
        return QString::fromLatin1(raw.data(), qsizetype(raw.size()));
    bool valid = true;
    // Escaped comes first because unescape also decodes the non-ASCII runs between escapes;
    // decodeUtf8 alone would leave the backslashes in.
    QString text = (n.flags() & Node::Escaped) ? unescape(raw, valid) : decodeUtf8(raw, valid);
    if (!valid)
        fail(DecodingError::Kind::DataCorrupted, QStringLiteral("the string is not valid UTF-8"));
    return text;
}

qint64 Value::toInteger() const
{
    const Node& n = node();
    if (n.kind() != Node::Number)
        failTypeMismatch("an integer");
    const std::string_view text = rawString();
    // Exact digits are tried first because a double would lose some: 9007199254740993 would come
    // back as 9007199254740992. An integer too large for this falls through to the range check
    // below, so 9223372036854775808 fails there.
    if (n.flags() & Node::Integral) {
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc() && end == text.data() + text.size())
            return value;
    }
    // A whole number written with a fraction or exponent (7.0, 1e3) counts; 2^63 is the first
    // double above the range, and every double below it that is whole fits.
    constexpr double limit = 9223372036854775808.0;
    const double number = readDouble();
    // The checks must precede the cast, which is undefined outside the range. 7.5 fails because
    // trunc gives 7.
    if (!std::isfinite(number) || std::trunc(number) != number || number >= limit || number < -limit)
        fail(DecodingError::Kind::DataCorrupted, QStringLiteral("the number does not fit an integer"));
    return qint64(number);
}

qint64 Value::toWholeNumber() const
{
    // Text that is not a plain decimal integer, such as "7.0", falls through to toInteger, which
    // reports a type mismatch for the string.
    if (node().kind() == Node::String) {
        if (const auto number = NumberText::readDecimalInteger(toString()))
            return *number;
    }
    return toInteger();
}

// Accepts a string as it stands or an integer within the 64-bit range as decimal text. Another
// number, such as 7.5, ends in toString and fails there as a type mismatch.
QString Value::toNumberText() const
{
    if (node().kind() == Node::Number && (node().flags() & Node::Integral)) {
        const std::string_view text = rawString();
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc() && end == text.data() + text.size())
            return QString::number(value);
    }
    return toString();
}

double Value::toDouble() const
{
    if (node().kind() != Node::Number)
        failTypeMismatch("a number");
    const double number = readDouble();
    // readDouble returns infinity for a number such as 1e400; it is turned into an error here so
    // that callers get finite values only.
    if (!std::isfinite(number))
        fail(DecodingError::Kind::DataCorrupted, QStringLiteral("the number does not fit a floating-point value"));
    return number;
}

double Value::readDouble() const
{
    const std::string_view text = rawString();
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars leaves value at 0 for both kinds of range error, so the text is read again to
    // tell 1e-400 from 1e400.
    if (error == std::errc::result_out_of_range) {
        // A tiny magnitude rounds towards zero as the C library does; a huge one is infinite.
        return NumberText::readCDouble(QByteArrayView(text.data(), qsizetype(text.size()))).value_or(0.0);
    }
    return value;
}

bool Value::toBool() const
{
    const Node& n = node();
    if (n.kind() == Node::True)
        return true;
    if (n.kind() == Node::False)
        return false;
    // This throws for null as well as for the other kinds, so control never reaches the end of the
    // function.
    failTypeMismatch("a boolean");
}

Object Value::toObject() const
{
    return Object(*this);
}

Array Value::toArray() const
{
    return Array(*this);
}

QJsonValue Value::toJsonValue() const
{
    switch (node().kind()) {
    case Node::Null:
        return QJsonValue(QJsonValue::Null);
    case Node::False:
        return false;
    case Node::True:
        return true;
    case Node::Number:
        // Integers are handed over as qint64 to keep digits a double would drop; those out of
        // range fall back to the double.
        if (node().flags() & Node::Integral) {
            const std::string_view text = rawString();
            std::int64_t value = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (error == std::errc() && end == text.data() + text.size())
                return QJsonValue(qint64(value));
        }
        return readDouble();
    case Node::String:
        return toString();
    case Node::Array: {
        QJsonArray array;
        toArray().forEach([&](const Value& element) { array.append(element.toJsonValue()); });
        return array;
    }
    case Node::Object: {
        QJsonObject object;
        for (const auto& entry : toObject().entries())
            if (!object.contains(entry.key))
                object.insert(entry.key, entry.value.toJsonValue());
        return object;
    }
    }
    return {};
}

// Walks down from the root, at each level looking for the child whose tape range holds this index.
// In {"items":[5,6]} the value 6 lies inside the member "items", then in element 1, giving
// "items[1]"; the root gives an empty path. Each level passes over the earlier siblings, so the
// cost grows with the position in a long list.
QString Value::codingPath() const
{
    QString path;
    std::uint32_t current = 0;
    while (current != index_) {
        const Node& container = data_->tape[current];
        std::uint32_t child = current + 1;
        bool found = false;
        const std::uint32_t count = data_->count(current);
        for (std::uint32_t i = 0; i < count && !found; ++i) {
            if (container.kind() == Node::Object) {
                const std::uint32_t valueIndex = child + 1;
                const std::uint32_t valueEnd = data_->end(valueIndex);
                // A child covers the slots from its own index up to, but not including, its end,
                // so nested values fall inside it too.
                if (index_ >= valueIndex && index_ < valueEnd) {
                    if (!path.isEmpty())
                        path += u'.';
                    path += Value(data_, child, keys_).toString();
                    current = valueIndex;
                    found = true;
                }
                child = valueEnd;
            } else {
                const std::uint32_t childEnd = data_->end(child);
                if (index_ >= child && index_ < childEnd) {
                    path += QStringLiteral("[%1]").arg(i);
                    current = child;
                    found = true;
                }
                child = childEnd;
            }
        }
        // The slot of a member's key lies in no value's range, so an error about a key itself
        // stops here with the path of the object holding it.
        if (!found)
            break; // not reachable for a value of this document
    }
    return path;
}

// The path is built before throwing, so a decoder that tries one form and catches the failure pays
// for the walk each time.
void Value::fail(DecodingError::Kind kind, const QString& detail) const
{
    throw DecodingError(kind, codingPath(), detail);
}

Object::Object(const Value& value)
    : value_(value)
{
    // Checked once here, which lets the other methods read the slots as key and value pairs
    // without testing the kind again.
    value_.requireKind(Node::Object, "an object");
}

int Object::size() const
{
    return int(value_.data_->count(value_.index_));
}

// Searches the members in the order sent and returns the index of the value, not of the key. The
// first match wins when a key is repeated, and a null value still counts as found.
std::optional<std::uint32_t> Object::find(QStringView field) const
{
    const auto* data = value_.data_;
    const Node& node = value_.node();
    std::uint32_t key = value_.index_ + 1;
    const bool convert = value_.keys_ == KeyDecoding::ConvertFromSnakeCase;
    // Jumping to the end of the value skips whatever is nested in it, so keys of inner objects are
    // never compared.
    for (; key < node.a; key = data->end(key + 1)) {
        const Node& keyNode = data->tape[key];
        const std::string_view raw(data->bytes.constData() + keyNode.a, keyNode.length());
        bool matches;
        // Lets "stream_id" be dropped for the field "title" after one character. Both sides are
        // lowered because a key without inner underscores keeps its capitals. Escaped and
        // non-ASCII keys are left out since their first byte need not be their first character,
        // and keys with a leading underscore go to the full comparison.
        if (convert && !(keyNode.flags() & (Node::Escaped | Node::NonAscii)) && !raw.empty() && raw[0] != '_'
            && !field.isEmpty() && asciiLower(raw[0]) != asciiLower(field[0])) {
            // The converted name starts with this letter or its lower case: cheap to rule out.
            matches = false;
        } else if (keyNode.flags() & Node::Escaped) {
            const QString name = Value(data, key, value_.keys_).toString();
            matches = (convert ? convertFromSnakeCase(name) : name) == field;
        } else if (convert) {
            matches = snakeCaseKeyMatches(raw, field);
        } else if (keyNode.flags() & Node::NonAscii) {
            // Unlike toString, this does not throw on malformed bytes, so a bad key does not stop
            // the search for another field.
            matches = QString::fromUtf8(raw.data(), qsizetype(raw.size())) == field;
        } else {
            matches = isAsciiKey(field, raw);
        }
        if (matches)
            return key + 1;
    }
    return std::nullopt;
}

bool Object::contains(QStringView field) const
{
    return find(field).has_value();
}

// Only a missing key fails here. A member that is null is returned, and the error comes from
// whichever conversion is then called on it.
Value Object::required(QStringView field) const
{
    const auto index = find(field);
    if (!index)
        failKeyNotFound(field);
    return Value(value_.data_, *index, value_.keys_);
}

std::optional<Value> Object::optional(QStringView field) const
{
    const auto index = find(field);
    if (!index)
        return std::nullopt;
    Value member(value_.data_, *index, value_.keys_);
    // Null and a missing key look the same to the caller, whereas contains is true for null.
    if (member.isNull())
        return std::nullopt;
    return member;
}

std::optional<qint64> Object::wholeNumberIfPresent(QStringView field) const
{
    // Only absence and null give no value; a member of the wrong kind still throws.
    if (auto member = optional(field))
        return member->toWholeNumber();
    return std::nullopt;
}

std::optional<QString> Object::numberTextIfPresent(QStringView field) const
{
    if (auto member = optional(field))
        return member->toNumberText();
    return std::nullopt;
}

QList<Object::Entry> Object::entries() const
{
    QList<Entry> list;
    list.reserve(size());
    const auto* data = value_.data_;
    std::uint32_t key = value_.index_ + 1;
    // Pairs come in the order sent with repeated keys kept. Names are not converted, but the key
    // rule goes along with each value, so records nested in a free map still use it.
    for (; key < value_.node().a; key = data->end(key + 1))
        list.append(Entry{Value(data, key, value_.keys_).toString(), Value(data, key + 1, value_.keys_)});
    return list;
}

void Object::failKeyNotFound(QStringView field) const
{
    // The key as the reply would write it, which is what someone reading the reply looks for.
    const QString key = value_.keys_ == KeyDecoding::ConvertFromSnakeCase ? convertToSnakeCase(field) : field.toString();
    // fail is not used because its path would end at this object. With the path "items[2]" and the
    // field streamId under the snake-case rule, the error names "items[2].stream_id".
    const QString path = value_.codingPath();
    const QString fullPath = path.isEmpty() ? key : path + u'.' + key;
    throw DecodingError(DecodingError::Kind::KeyNotFound, fullPath, QStringLiteral("no value for the key \"%1\"").arg(key));
}

Array::Array(const Value& value)
    : value_(value)
{
    // As with Object, a null fails here as a missing value and another kind as a type mismatch.
    value_.requireKind(Node::Array, "an array");
}

int Array::size() const
{
    return int(value_.data_->count(value_.index_));
}

} // namespace platform::json
