#pragma once

#include "platform/json/KeyDecoding.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::json {

class Value;

namespace detail {

// One parsed value on the tape, eight bytes. A container is followed by its subtree: an object
// by key/value pairs (each key a String node), an array by its elements; `a` of a container is
// the index just past its subtree, so siblings are skipped in one step. Strings and numbers
// point into the bytes and are read when asked for.
struct Node {
    enum Kind : std::uint8_t { Null, False, True, Number, String, Array, Object };
    enum Flags : std::uint8_t {
        None = 0,
        Escaped = 1,  // String: holds backslash escapes
        NonAscii = 2, // String: holds bytes >= 0x80 (validated when read)
        Integral = 4, // Number: written without fraction or exponent
    };
    static constexpr std::uint32_t maxLength = (1u << 26) - 1;

    std::uint32_t a = 0;    // String, Number: byte offset; container: end of subtree
    std::uint32_t bits = 0; // kind (3 bits), flags (3 bits), byte length (26 bits)

    static Node make(Kind kind, std::uint8_t flags = None, std::uint32_t a = 0, std::uint32_t length = 0)
    {
        Node node;
        node.a = a;
        node.bits = std::uint32_t(kind) | (std::uint32_t(flags) << 3) | (length << 6);
        return node;
    }
    Kind kind() const { return Kind(bits & 7u); }
    std::uint8_t flags() const { return std::uint8_t((bits >> 3) & 7u); }
    std::uint32_t length() const { return bits >> 6; }
};
static_assert(sizeof(Node) == 8, "the tape stays compact");

// The tape lives in its own mapping, offered to the kernel as huge pages: a reply of tens of
// megabytes then costs a handful of page faults instead of thousands.
template <typename T>
struct TapeAllocator {
    using value_type = T;
    TapeAllocator() = default;
    template <typename U>
    TapeAllocator(const TapeAllocator<U>&) {}
    T* allocate(std::size_t n);
    void deallocate(T* p, std::size_t n);
    bool operator==(const TapeAllocator&) const = default;
};
void* allocateTape(std::size_t bytes);
void releaseTape(void* p, std::size_t bytes);
template <typename T>
T* TapeAllocator<T>::allocate(std::size_t n)
{
    return static_cast<T*>(allocateTape(n * sizeof(T)));
}
template <typename T>
void TapeAllocator<T>::deallocate(T* p, std::size_t n)
{
    releaseTape(p, n * sizeof(T));
}

struct DocumentData {
    QByteArray bytes;
    std::vector<Node, TapeAllocator<Node>> tape;

    std::uint32_t end(std::uint32_t index) const
    {
        const Node& node = tape[index];
        const Node::Kind kind = node.kind();
        return (kind == Node::Array || kind == Node::Object) ? node.a : index + 1;
    }
    // Elements of an array, members of an object.
    std::uint32_t count(std::uint32_t index) const
    {
        const Node& node = tape[index];
        const bool object = node.kind() == Node::Object;
        std::uint32_t n = 0;
        for (std::uint32_t child = index + 1; child < node.a; ++n)
            child = object ? end(child + 1) : end(child);
        return n;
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
