#include "platform/json/Document.h"

#include "platform/json/DecodingError.h"
#include "platform/json/NumberText.h"
#include "platform/json/Value.h"
#include "platform/system/HugePages.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <sys/mman.h>

namespace platform::json {

namespace detail {

namespace {
constexpr std::size_t hugeMappingThreshold = 4u << 20;
}

void* allocateTape(std::size_t bytes)
{
    if (bytes < hugeMappingThreshold) {
        void* p = std::malloc(bytes);
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    system::adviseHugePages(p, bytes);
    return p;
}

void releaseTape(void* p, std::size_t bytes)
{
    if (bytes < hugeMappingThreshold)
        std::free(p);
    else
        munmap(p, bytes);
}

} // namespace detail

namespace {

using detail::Node;

constexpr int maxDepth = 512;

class Parser {
public:
    Parser(const QByteArray& bytes, std::vector<Node, detail::TapeAllocator<Node>>& tape)
        : begin_(bytes.constData())
        , p_(bytes.constData())
        , end_(bytes.constData() + bytes.size())
        , tape_(tape)
    {
    }

    void parseDocument()
    {
        if (end_ - p_ >= 3 && static_cast<unsigned char>(p_[0]) == 0xEF && static_cast<unsigned char>(p_[1]) == 0xBB
            && static_cast<unsigned char>(p_[2]) == 0xBF)
            p_ += 3;
        skipSpace();
        if (p_ == end_)
            fail("the data is empty");
        parseValue(0);
        skipSpace();
        if (p_ != end_)
            fail("unexpected text after the JSON value");
    }

private:
    [[noreturn]] void fail(const char* what) const
    {
        throw DecodingError(DecodingError::Kind::DataCorrupted, QString(),
                            QStringLiteral("The data is not valid JSON (%1 at byte %2)")
                                .arg(QLatin1String(what))
                                .arg(qint64(p_ - begin_)));
    }

    void skipSpace()
    {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
            ++p_;
    }

    bool consume(const char* literal, size_t length)
    {
        if (size_t(end_ - p_) < length || std::char_traits<char>::compare(p_, literal, length) != 0)
            return false;
        p_ += length;
        return true;
    }

    std::uint32_t push(Node node)
    {
        tape_.push_back(node);
        return std::uint32_t(tape_.size() - 1);
    }

    void parseValue(int depth)
    {
        if (p_ == end_)
            fail("unexpected end of data");
        switch (*p_) {
        case '{':
            return parseObject(depth);
        case '[':
            return parseArray(depth);
        case '"':
            return parseString();
        case 't':
            if (!consume("true", 4))
                fail("invalid literal");
            push(makeNode(Node::True));
            return;
        case 'f':
            if (!consume("false", 5))
                fail("invalid literal");
            push(makeNode(Node::False));
            return;
        case 'n':
            if (!consume("null", 4))
                fail("invalid literal");
            push(makeNode(Node::Null));
            return;
        default:
            return parseNumber();
        }
    }

    static Node makeNode(Node::Kind kind) { return Node::make(kind); }

    void parseObject(int depth)
    {
        if (depth >= maxDepth)
            fail("nesting too deep");
        ++p_;
        const std::uint32_t self = push(makeNode(Node::Object));
        std::uint32_t count = 0;
        skipSpace();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
        } else {
            for (;;) {
                skipSpace();
                if (p_ == end_ || *p_ != '"')
                    fail("expected a member name");
                parseString();
                skipSpace();
                if (p_ == end_ || *p_ != ':')
                    fail("expected ':'");
                ++p_;
                skipSpace();
                parseValue(depth + 1);
                ++count;
                skipSpace();
                if (p_ != end_ && *p_ == ',') {
                    ++p_;
                    continue;
                }
                if (p_ != end_ && *p_ == '}') {
                    ++p_;
                    break;
                }
                fail("expected ',' or '}'");
            }
        }
        finishContainer(self, count);
    }

    void parseArray(int depth)
    {
        if (depth >= maxDepth)
            fail("nesting too deep");
        ++p_;
        const std::uint32_t self = push(makeNode(Node::Array));
        std::uint32_t count = 0;
        skipSpace();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
        } else {
            for (;;) {
                skipSpace();
                parseValue(depth + 1);
                ++count;
                skipSpace();
                if (p_ != end_ && *p_ == ',') {
                    ++p_;
                    continue;
                }
                if (p_ != end_ && *p_ == ']') {
                    ++p_;
                    break;
                }
                fail("expected ',' or ']'");
            }
        }
        finishContainer(self, count);
    }

    void finishContainer(std::uint32_t self, std::uint32_t count)
    {
        if (tape_.size() >= std::numeric_limits<std::uint32_t>::max())
            fail("too many values");
        (void)count;
        tape_[self].a = std::uint32_t(tape_.size());
    }

    void parseString()
    {
        ++p_; // opening quote
        const char* start = p_;
        std::uint8_t flags = Node::None;
        for (;;) {
            skipPlainStringBytes(flags);
            if (p_ == end_)
                fail("unterminated string");
            const unsigned char c = static_cast<unsigned char>(*p_);
            if (c == '"')
                break;
            if (c < 0x20)
                fail("control character in a string");
            if (c >= 0x80) {
                flags |= Node::NonAscii;
                ++p_;
                continue;
            }
            if (c == '\\') {
                flags |= Node::Escaped;
                ++p_;
                if (p_ == end_)
                    fail("unterminated string");
                switch (*p_) {
                case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
                    ++p_;
                    break;
                case 'u':
                    ++p_;
                    for (int i = 0; i < 4; ++i, ++p_)
                        if (p_ == end_ || !std::isxdigit(static_cast<unsigned char>(*p_)))
                            fail("invalid \\u escape");
                    break;
                default:
                    fail("invalid escape");
                }
                continue;
            }
            ++p_;
        }
        if (size_t(p_ - start) > Node::maxLength)
            fail("a string is too long");
        push(Node::make(Node::String, flags, std::uint32_t(start - begin_), std::uint32_t(p_ - start)));
        ++p_; // closing quote
    }

    // Skips eight bytes at a time while none of them ends the string, starts an escape or is a
    // control character; notes bytes above 0x7F on the way. Most of a reply is string bytes.
    void skipPlainStringBytes(std::uint8_t& flags)
    {
        constexpr std::uint64_t ones = 0x0101010101010101ULL;
        constexpr std::uint64_t highs = 0x8080808080808080ULL;
        while (end_ - p_ >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p_, sizeof word);
            const std::uint64_t quote = word ^ (ones * '"');
            const std::uint64_t backslash = word ^ (ones * '\\');
            const std::uint64_t special = ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash)
                | ((word - ones * 0x20) & ~word);
            if (special & highs)
                return;
            if (word & highs)
                flags |= Node::NonAscii;
            p_ += 8;
        }
    }

    void parseNumber()
    {
        const char* start = p_;
        if (p_ != end_ && *p_ == '-')
            ++p_;
        if (p_ == end_ || !isDigit(*p_))
            fail("invalid value");
        if (*p_ == '0') {
            ++p_;
        } else {
            while (p_ != end_ && isDigit(*p_))
                ++p_;
        }
        bool integral = true;
        if (p_ != end_ && *p_ == '.') {
            integral = false;
            ++p_;
            if (p_ == end_ || !isDigit(*p_))
                fail("invalid number");
            while (p_ != end_ && isDigit(*p_))
                ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            integral = false;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-'))
                ++p_;
            if (p_ == end_ || !isDigit(*p_))
                fail("invalid number");
            while (p_ != end_ && isDigit(*p_))
                ++p_;
        }
        if (size_t(p_ - start) > Node::maxLength)
            fail("a number is too long");
        // Read when asked for: a reply's numbers are mostly ids that one field reads once.
        push(Node::make(Node::Number, integral ? Node::Integral : Node::None, std::uint32_t(start - begin_),
                        std::uint32_t(p_ - start)));
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    const char* begin_;
    const char* p_;
    const char* end_;
    std::vector<Node, detail::TapeAllocator<Node>>& tape_;
};

} // namespace

Document Document::parse(QByteArray bytes)
{
    auto data = std::make_shared<detail::DocumentData>();
    data->bytes = std::move(bytes);
    if (data->bytes.size() > qsizetype(std::numeric_limits<std::uint32_t>::max()))
        throw DecodingError(DecodingError::Kind::DataCorrupted, QString(),
                            QStringLiteral("The data is too large to read as JSON"));
    // Untouched reserved pages cost no memory; a reply rarely holds more than one value per
    // six bytes, so this usually avoids regrowing the tape.
    data->tape.reserve(size_t(data->bytes.size()) / 6 + 8);
    Parser(data->bytes, data->tape).parseDocument();
    Document document;
    document.data_ = std::move(data);
    return document;
}

Value Document::root(KeyDecoding keys) const
{
    if (!data_)
        throw DecodingError(DecodingError::Kind::DataCorrupted, QString(), QStringLiteral("No JSON was read"));
    return Value(data_.get(), 0, keys);
}

qsizetype Document::byteCount() const
{
    return data_ ? data_->bytes.size() : 0;
}

} // namespace platform::json
