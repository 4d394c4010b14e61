#pragma once

#include "platform/json/KeyDecoding.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::json {

class Value;

namespace detail {

// One parsed value on the tape. A container is followed by its subtree: an object by key/value
// pairs (each key a String node), an array by its elements; `a` of a container is the index just
// past its subtree, so siblings are skipped in one step.
struct Node {
    enum Kind : std::uint8_t { Null, False, True, Integer, Double, String, Array, Object };
    enum Flags : std::uint8_t {
        None = 0,
        Escaped = 1,      // String: holds backslash escapes
        NonAscii = 2,     // String: holds bytes >= 0x80 (validated when read)
        OutOfRange = 4,   // Double: beyond the floating-point range
    };
    Kind kind = Null;
    std::uint8_t flags = None;
    std::uint32_t a = 0; // String: byte offset of the contents; container: end of subtree
    union {
        std::int64_t integer;
        double number;
        struct {
            std::uint32_t length; // String: byte length of the contents (escapes undecoded)
            std::uint32_t count;  // container: number of elements or members
        } span;
    };
    Node() : integer(0) {}
};
static_assert(sizeof(Node) == 16, "the tape stays compact");

struct DocumentData {
    QByteArray bytes;
    std::vector<Node> tape;

    std::uint32_t end(std::uint32_t index) const
    {
        const Node& node = tape[index];
        return (node.kind == Node::Array || node.kind == Node::Object) ? node.a : index + 1;
    }
};

} // namespace detail

// A parsed JSON text: the bytes and a compact tape of their values. Strings and keys stay in
// the bytes until asked for, so parsing a large reply allocates little more than the tape.
// Values, objects and arrays taken from a document must not outlive it.
class Document {
public:
    Document() = default;

    // Parses a complete JSON text (any value at the top level, an optional UTF-8 byte-order
    // mark, white space around it). Throws DecodingError(DataCorrupted) when it is not JSON.
    static Document parse(QByteArray bytes);

    Value root(KeyDecoding keys = KeyDecoding::UseKeys) const;
    qsizetype byteCount() const;

private:
    std::shared_ptr<const detail::DocumentData> data_;
};

} // namespace platform::json
