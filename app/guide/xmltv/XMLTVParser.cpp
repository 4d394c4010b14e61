#include "app/guide/xmltv/XMLTVParser.h"

#include "app/guide/records/EPGError.h"
#include "platform/sql/StoredDate.h"

#include <QFile>
#include <QScopeGuard>

// The system expat is built with DTD support; this exposes its entity-amplification limits.
#ifndef XML_DTD
#define XML_DTD
#endif
#include <expat.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iconv.h>
#include <locale.h>
#include <memory>

namespace EPG::XMLTV {

Element elementNamed(std::string_view name)
{
    switch (name.empty() ? '\0' : name.front()) {
    case 't':
        if (name == ElementName::tv) return Element::tv;
        if (name == ElementName::title) return Element::title;
        break;
    case 'c':
        if (name == ElementName::channel) return Element::channel;
        if (name == ElementName::category) return Element::category;
        if (name == ElementName::credits) return Element::credits;
        break;
    case 'p':
        if (name == ElementName::program) return Element::program;
        break;
    case 'i':
        if (name == ElementName::icon) return Element::icon;
        break;
    case 'd':
        if (name == ElementName::desc) return Element::desc;
        if (name == ElementName::displayName) return Element::displayName;
        break;
    case 'v':
        if (name == ElementName::video) return Element::video;
        break;
    case 'a':
        if (name == ElementName::audio) return Element::audio;
        break;
    default:
        break;
    }
    return Element::unlisted;
}

namespace {
constexpr qsizetype readChunk = 1 << 20;
// Entity expansion may at most multiply the document this much; far above what a real guide's
// handful of named entities needs, far below what a "billion laughs" document tries.
constexpr float maxEntityAmplification = 20.0f;
constexpr unsigned long long amplificationCheckAfterBytes = 1ULL << 20;

QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

Attributes attributesFrom(const char** pairs)
{
    Attributes attributes;
    for (const char** p = pairs; p && *p; p += 2)
        attributes.items.emplace_back(p[0], p[1]);
    return attributes;
}

// Guides still declare the single-byte encodings of their region (windows-1252, KOI8-R, …), which
// expat does not know itself: the table of such an encoding comes from iconv, byte by byte.
// Multi-byte and stateful encodings are refused, and the document fails as before.
int singleByteEncoding(void*, const XML_Char* name, XML_Encoding* info)
{
    const std::string_view encoding(name);
    const bool plainName = !encoding.empty() && encoding.size() <= 40
        && std::all_of(encoding.begin(), encoding.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
                   || c == '.' || c == ':';
           });
    if (!plainName)
        return XML_STATUS_ERROR;
    const iconv_t converter = iconv_open("UTF-32LE", name);
    if (converter == iconv_t(-1))
        return XML_STATUS_ERROR;
    const auto close = qScopeGuard([&] { iconv_close(converter); });
    for (int byte = 0; byte < 256; ++byte) {
        char in = char(byte);
        unsigned char out[8];
        char* inAt = &in;
        char* outAt = reinterpret_cast<char*>(out);
        size_t inLeft = 1;
        size_t outLeft = sizeof out;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        if (iconv(converter, &inAt, &inLeft, &outAt, &outLeft) == size_t(-1)) {
            if (errno != EILSEQ)
                return XML_STATUS_ERROR; // the start of a longer sequence
            info->map[byte] = -1;
            continue;
        }
        if (sizeof out - outLeft != 4)
            return XML_STATUS_ERROR;
        info->map[byte] = int(uint32_t(out[0]) | uint32_t(out[1]) << 8 | uint32_t(out[2]) << 16 | uint32_t(out[3]) << 24);
    }
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

bool digits(std::string_view text, size_t at, size_t width, int& value)
{
    value = 0;
    for (size_t i = at; i < at + width; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}
} // namespace

struct Parser::Expat {
    static void start(void* self, const XML_Char* name, const XML_Char** attributes)
    {
        static_cast<Parser*>(self)->didStartElement(name, attributes);
    }
    static void end(void* self, const XML_Char* name) { static_cast<Parser*>(self)->didEndElement(name); }
    static void text(void* self, const XML_Char* text, int length)
    {
        static_cast<Parser*>(self)->foundCharacters(text, length);
    }
};

Parser::Parser(QString xmlPath, bool printLog) : xmlPath_(std::move(xmlPath)), printLog_(printLog) {}

Parser::~Parser() = default;

void Parser::print(const QString& line) const
{
    if (printLog_)
        std::fprintf(stdout, "%s\n", qUtf8Printable(line));
}

void Parser::report(const char* what, const std::exception_ptr& error) const
{
    if (!printLog_)
        return;
    QString text = QStringLiteral("unknown error");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
    }
    print(QString::fromLatin1(what) + text);
}

QString Parser::takeText()
{
    // Called once the element is off the stack: its text sits just past the open ones. The runs
    // are joined first and trimmed once, so "A &amp; B" keeps its inner spaces.
    if (elements_.size() >= texts_.size())
        return {};
    std::string& text = texts_[elements_.size()].bytes;
    QString taken = QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed();
    text.clear();
    return taken;
}

void Parser::parse(GenInfoBlock genInfoBlock, HandlerBlock handlerBlock, CompletionBlock completionBlock)
{
    parseGenInfoBlock_ = std::move(genInfoBlock);
    parseHandlerBlock_ = std::move(handlerBlock);
    parseCompletionBlock_ = std::move(completionBlock);

    QFile file(xmlPath_);
    if (!file.open(QIODevice::ReadOnly))
        throw EPGError(EPGError::Kind::epgContentsNil);

    std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate(nullptr), XML_ParserFree);
    if (!parser)
        throw std::bad_alloc();
    XML_SetUserData(parser.get(), this);
    XML_SetElementHandler(parser.get(), &Expat::start, &Expat::end);
    XML_SetCharacterDataHandler(parser.get(), &Expat::text);
    XML_SetUnknownEncodingHandler(parser.get(), &singleByteEncoding, nullptr);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser.get(), maxEntityAmplification);
    XML_SetBillionLaughsAttackProtectionActivationThreshold(parser.get(), amplificationCheckAfterBytes);
    expat_ = parser.get();
    struct Reset { Parser* p; ~Reset() { p->expat_ = nullptr; } } reset{this};

    elements_.clear();
    openText_ = nullptr;
    stopless_.clear();
    expatHalted_ = false;
    for (;;) {
        void* buffer = XML_GetBuffer(parser.get(), int(readChunk));
        if (!buffer)
            throw std::bad_alloc();
        const qint64 read = file.read(static_cast<char*>(buffer), readChunk);
        if (read < 0)
            throw EPGError(EPGError::Kind::epgContentsNil);
        const bool final = read == 0;
        if (XML_ParseBuffer(parser.get(), int(read), final) != XML_STATUS_OK) {
            if (expatHalted_)
                return; // stop() was asked for
            print(QStringLiteral("XML error at line %1: %2")
                      .arg(XML_GetCurrentLineNumber(parser.get()))
                      .arg(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(parser.get())))));
            throw EPGError(EPGError::Kind::malformedXMLTV);
        }
        if (final)
            break;
    }

    if (parseCompletionBlock_) {
        try {
            parseCompletionBlock_();
        } catch (...) {
            report("parse completion block error ", std::current_exception());
        }
    }
    parseHandlerBlock_ = nullptr;
    parseCompletionBlock_ = nullptr;
}

void Parser::haltExpat()
{
    // Expat answers a second stop with an error of its own, which would hide why it ended.
    if (!expatHalted_) {
        expatHalted_ = true;
        XML_StopParser(static_cast<XML_Parser>(expat_), XML_FALSE);
    }
}

void Parser::didStartElement(const char* name, const char** attributes)
{
    if (stopRequested_) {
        haltExpat();
        return;
    }
    const Element element = elementNamed(name);
    const Element parent = elements_.empty() ? Element::unlisted : elements_.back();
    elements_.push_back(element);
    if (texts_.size() < elements_.size())
        texts_.resize(elements_.size());
    openText_ = &texts_[elements_.size() - 1];
    openText_->bytes.clear();
    openText_->room = maxTextBytes;

    switch (element) {
    case Element::tv: {
        if (!parseGenInfoBlock_)
            break;
        const Attributes tv = attributesFrom(attributes);
        const std::string* infoName = tv.find(AttributeName::generatorInfoName);
        if (!infoName)
            infoName = tv.find(AttributeName::infoName);
        const std::string* infoURL = tv.find(AttributeName::generatorInfoURL);
        if (!infoURL)
            infoURL = tv.find(AttributeName::infoURL);
        if (infoName && !infoName->empty() && infoURL) {
            try {
                parseGenInfoBlock_(GeneratorInfo{fromUtf8(*infoName), fromUtf8(*infoURL)});
            } catch (...) {
                report("parse generator info block error ", std::current_exception());
            }
        }
        break;
    }
    case Element::channel:
        nextProgram_.reset();
        nextChannel_.emplace();
        nextChannel_->attributes = attributesFrom(attributes);
        break;
    case Element::program:
        nextChannel_.reset();
        nextProgram_.emplace();
        nextProgram_->attributes = attributesFrom(attributes);
        break;
    case Element::icon:
        // Only the programme's or channel's own icon: a rating's icon pictures the rating.
        if (parent != Element::channel && parent != Element::program)
            break;
        for (const char** p = attributes; p && *p; p += 2) {
            if (AttributeName::src == p[0]) {
                const QString src = QString::fromUtf8(p[1]);
                if (nextChannel_ && parent == Element::channel)
                    nextChannel_->icon = src;
                if (nextProgram_ && parent == Element::program)
                    nextProgram_->icon = src;
                break;
            }
        }
        break;
    case Element::credits:
        if (nextProgram_)
            nextProgram_->credits.clear();
        break;
    case Element::video:
        if (nextProgram_)
            nextProgram_->video.clear();
        break;
    case Element::audio:
        if (nextProgram_)
            nextProgram_->audio.clear();
        break;
    case Element::unlisted:
        print(QStringLiteral("Ignoring <%1>").arg(QString::fromUtf8(name)));
        break;
    default:
        break;
    }
}

void Parser::didEndElement(const char* name)
{
    // Expat may still report events of the buffer it is in after being stopped.
    if (stopRequested_) {
        haltExpat();
        return;
    }
    if (!elements_.empty())
        elements_.pop_back();
    openText_ = elements_.empty() ? nullptr : &texts_[elements_.size() - 1];
    const Element element = elementNamed(name);
    switch (element) {
    case Element::channel:
        if (!nextChannel_)
            break;
        if (parseHandlerBlock_) {
            std::optional<EPG::Channel> channel;
            if (const std::string* id = nextChannel_->attributes.find(AttributeName::id))
                channel = EPG::Channel{std::nullopt, std::nullopt, fromUtf8(*id), nextChannel_->displayName,
                                       nextChannel_->icon};
            try {
                parseHandlerBlock_(std::move(channel), std::nullopt, std::nullopt);
            } catch (...) {
                report("parse channel block error ", std::current_exception());
            }
        } else {
            print(QStringLiteral("Channel %1").arg(nextChannel_->displayName));
        }
        break;
    case Element::program:
        if (!nextProgram_)
            break;
        if (parseHandlerBlock_) {
            handOverProgram(*nextProgram_);
        } else {
            print(QStringLiteral("Programme %1").arg(nextProgram_->title));
        }
        break;
    case Element::displayName:
        if (nextChannel_)
            nextChannel_->displayName = takeText();
        break;
    case Element::title:
        if (nextProgram_)
            nextProgram_->title = takeText();
        break;
    case Element::desc:
        if (nextProgram_)
            nextProgram_->desc = takeText();
        break;
    case Element::category:
        if (nextProgram_)
            nextProgram_->categories.append(takeText());
        break;
    case Element::unlisted: {
        if (elements_.empty())
            break;
        const Element parent = elements_.back();
        if (parent == Element::unlisted)
            break;
        if (!nextProgram_ && (parent == Element::credits || parent == Element::video || parent == Element::audio))
            break;
        if (parent == Element::credits)
            nextProgram_->credits[QString::fromUtf8(name)].append(takeText());
        else if (parent == Element::video)
            nextProgram_->video.insert(QString::fromUtf8(name), takeText());
        else if (parent == Element::audio)
            nextProgram_->audio.insert(QString::fromUtf8(name), takeText());
        else
            print(QStringLiteral("Ignoring </%1>").arg(QString::fromUtf8(name)));
        break;
    }
    default:
        break;
    }
}

void Parser::foundCharacters(const char* text, int length)
{
    if (!openText_)
        return;
    size_t take = size_t(length);
    if (take > openText_->room) {
        take = openText_->room;
        // Back to the start of the character that would be cut; nothing more after it.
        while (take > 0 && (static_cast<unsigned char>(text[take]) & 0xC0) == 0x80)
            --take;
        openText_->room = take;
    }
    openText_->room -= take;
    openText_->bytes.append(text, take);
}

void Parser::handOverProgram(const Program& program)
{
    auto [info, detail] = programInfo(program);
    const std::string* channel = program.attributes.find(AttributeName::channel);
    std::optional<QDateTime> start;
    if (info)
        start = info->start;
    else if (channel)
        start = programTime(program, AttributeName::start, AttributeName::startTimestamp);
    if (channel && start) {
        // The programme before it on this channel that had no stop ends where this one starts.
        if (auto waiting = stopless_.empty() ? stopless_.end() : stopless_.find(*channel); waiting != stopless_.end()) {
            auto [earlier, earlierDetail] = std::move(waiting->second);
            stopless_.erase(waiting);
            if (earlier.start < *start) {
                earlier.stop = *start;
                deliver(std::move(earlier), std::move(earlierDetail));
            }
        }
        if (!info) { // it has a start and a channel: no stop time
            stopless_.insert_or_assign(*channel, std::pair{ProgramInfo{std::nullopt, std::nullopt, fromUtf8(*channel),
                                                                       program.title, program.desc, *start, *start},
                                                           std::move(detail)});
            return;
        }
    }
    deliver(std::move(info), std::move(detail));
}

void Parser::deliver(std::optional<ProgramInfo> info, std::optional<ProgramDetail> detail)
{
    try {
        parseHandlerBlock_(std::nullopt, std::move(info), std::move(detail));
    } catch (...) {
        report("parse program block error ", std::current_exception());
    }
}

std::optional<Parser::Time> Parser::parseTime(std::string_view text)
{
    // The date, then the hour, minutes and seconds as far as they are given ("2026041200" is
    // midnight).
    int year, month, day, hour = 0, minute = 0, second = 0;
    if (!digits(text, 0, 4, year) || !digits(text, 4, 2, month) || !digits(text, 6, 2, day))
        return std::nullopt;
    size_t at = 8;
    for (int* part : {&hour, &minute, &second}) {
        if (at >= text.size() || text[at] < '0' || text[at] > '9')
            break;
        if (!digits(text, at, 2, *part))
            return std::nullopt;
        at += 2;
    }
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    const qint64 local = ((platform::sql::StoredDate::daysFromCivil(year, month, day) * 24 + hour) * 60 + minute) * 60 + second;
    while (at < text.size() && text[at] == ' ')
        ++at;
    if (at == text.size())
        return Time{QDateTime::fromMSecsSinceEpoch(local * 1000, Qt::UTC), false};
    if (text[at] != '+' && text[at] != '-') {
        std::string_view name = text.substr(at);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        const std::optional<int> offset = zoneNameOffset(name);
        if (!offset)
            return std::nullopt;
        return Time{QDateTime::fromMSecsSinceEpoch((local - *offset) * 1000, Qt::UTC), true};
    }
    const int sign = text[at] == '-' ? -1 : 1;
    ++at;
    int offsetHours, offsetMinutes;
    if (!digits(text, at, 2, offsetHours))
        return std::nullopt;
    at += 2;
    if (at < text.size() && text[at] == ':')
        ++at;
    if (!digits(text, at, 2, offsetMinutes) || at + 2 != text.size() || offsetHours > 18 || offsetMinutes > 59)
        return std::nullopt;
    const qint64 utc = local - sign * (offsetHours * 3600 + offsetMinutes * 60);
    return Time{QDateTime::fromMSecsSinceEpoch(utc * 1000, Qt::UTC), true};
}

std::optional<int> Parser::zoneNameOffset(std::string_view name)
{
    // Only names that mean one offset wherever they are used: "CST" (China, or the American
    // centre) and "IST" (India, Ireland or Israel) are left out, and their programmes dropped
    // rather than placed hours wrong. A daylight name is its summer offset.
    static constexpr struct {
        std::string_view name;
        int minutes;
    } zones[] = {
        {"UTC", 0},      {"UT", 0},       {"GMT", 0},      {"WET", 0},      {"WEST", 60},    {"BST", 60},
        {"CET", 60},     {"CEST", 120},   {"MET", 60},     {"MEST", 120},   {"MEZ", 60},     {"MESZ", 120},
        {"EET", 120},    {"EEST", 180},   {"MSK", 180},    {"WAT", 60},     {"CAT", 120},    {"EAT", 180},
        {"SAST", 120},   {"PKT", 300},    {"WIB", 420},    {"ICT", 420},    {"HKT", 480},    {"SGT", 480},
        {"AWST", 480},   {"JST", 540},    {"KST", 540},    {"ACST", 570},   {"ACDT", 630},   {"AEST", 600},
        {"AEDT", 660},   {"NZST", 720},   {"NZDT", 780},   {"EST", -300},   {"EDT", -240},   {"MST", -420},
        {"MDT", -360},   {"PST", -480},   {"PDT", -420},   {"AKST", -540},  {"AKDT", -480},  {"HST", -600},
        {"NST", -210},   {"NDT", -150},
    };
    char upper[5];
    if (name.empty() || name.size() > sizeof upper)
        return std::nullopt;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c >= 'a' && c <= 'z')
            upper[i] = char(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            upper[i] = c;
        else
            return std::nullopt;
    }
    const std::string_view key(upper, name.size());
    for (const auto& zone : zones) {
        if (zone.name == key)
            return zone.minutes * 60;
    }
    return std::nullopt;
}

std::optional<QDateTime> Parser::parseTimestamp(std::string_view text)
{
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())))
        return std::nullopt;
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string copy(text);
    char* end = nullptr;
    const double seconds = strtod_l(copy.c_str(), &end, cLocale);
    if (end != copy.c_str() + copy.size() || !std::isfinite(seconds) || std::fabs(seconds) > 1e13)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)), Qt::UTC);
}

std::optional<QDateTime> Parser::programTime(const Program& program, std::string_view formatted, std::string_view timestamp)
{
    // A time without offset is UTC, but a timestamp beside it says the instant outright.
    std::optional<QDateTime> withoutOffset;
    if (const std::string* text = program.attributes.find(formatted)) {
        if (auto time = parseTime(*text)) {
            if (time->zoned)
                return time->date;
            withoutOffset = time->date;
        }
    }
    if (const std::string* text = program.attributes.find(timestamp))
        if (auto date = parseTimestamp(*text))
            return date;
    return withoutOffset;
}

std::pair<std::optional<ProgramInfo>, std::optional<ProgramDetail>> Parser::programInfo(const Program& program)
{
    const std::optional<QDateTime> start = programTime(program, AttributeName::start, AttributeName::startTimestamp);
    const std::optional<QDateTime> stop = programTime(program, AttributeName::stop, AttributeName::stopTimestamp);
    const std::string* channel = program.attributes.find(AttributeName::channel);

    std::optional<ProgramInfo> info;
    if (start && stop && channel)
        info = ProgramInfo{std::nullopt, std::nullopt, fromUtf8(*channel), program.title, program.desc, *start, *stop};

    std::optional<ProgramDetail> detail;
    const bool hasIcon = program.icon && !program.icon->isEmpty();
    if (hasIcon || program.categories.size() + program.credits.size() + program.video.size() + program.audio.size() >= 1)
        detail = ProgramDetail{std::nullopt, std::nullopt, program.icon, program.categories, program.credits,
                               program.video, program.audio};
    return {std::move(info), std::move(detail)};
}

} // namespace EPG::XMLTV
