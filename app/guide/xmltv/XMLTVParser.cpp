#include "app/guide/xmltv/XMLTVParser.h"

#include "app/guide/records/EPGError.h"
#include "app/guide/records/StoredDate.h"

#include <QFile>

// The system expat is built with DTD support; this exposes its entity-amplification limits.
#ifndef XML_DTD
#define XML_DTD
#endif
#include <expat.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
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
    // The runs are joined first and trimmed once, so "A &amp; B" keeps its inner spaces.
    return fromUtf8(foundCharacters_).trimmed();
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
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser.get(), maxEntityAmplification);
    XML_SetBillionLaughsAttackProtectionActivationThreshold(parser.get(), amplificationCheckAfterBytes);
    expat_ = parser.get();
    struct Reset { Parser* p; ~Reset() { p->expat_ = nullptr; } } reset{this};

    elements_.clear();
    foundCharacters_.clear();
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
    elements_.push_back(element);
    foundCharacters_.clear();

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
        for (const char** p = attributes; p && *p; p += 2) {
            if (AttributeName::src == p[0]) {
                const QString src = QString::fromUtf8(p[1]);
                if (nextChannel_)
                    nextChannel_->icon = src;
                if (nextProgram_)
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
            auto [info, detail] = programInfo(*nextProgram_);
            try {
                parseHandlerBlock_(std::nullopt, std::move(info), std::move(detail));
            } catch (...) {
                report("parse program block error ", std::current_exception());
            }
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
    foundCharacters_.append(text, size_t(length));
}

std::optional<QDateTime> Parser::parseTime(std::string_view text)
{
    int year, month, day, hour, minute, second;
    if (!digits(text, 0, 4, year) || !digits(text, 4, 2, month) || !digits(text, 6, 2, day)
        || !digits(text, 8, 2, hour) || !digits(text, 10, 2, minute) || !digits(text, 12, 2, second))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    size_t at = 14;
    while (at < text.size() && text[at] == ' ')
        ++at;
    if (at >= text.size() || (text[at] != '+' && text[at] != '-'))
        return std::nullopt;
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
    const qint64 local = ((StoredDate::daysFromCivil(year, month, day) * 24 + hour) * 60 + minute) * 60 + second;
    const qint64 utc = local - sign * (offsetHours * 3600 + offsetMinutes * 60);
    return QDateTime::fromMSecsSinceEpoch(utc * 1000, Qt::UTC);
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

std::pair<std::optional<ProgramInfo>, std::optional<ProgramDetail>> Parser::programInfo(const Program& program)
{
    const auto time = [&](std::string_view formatted, std::string_view timestamp) -> std::optional<QDateTime> {
        if (const std::string* text = program.attributes.find(formatted))
            if (auto date = parseTime(*text))
                return date;
        if (const std::string* text = program.attributes.find(timestamp))
            return parseTimestamp(*text);
        return std::nullopt;
    };
    const std::optional<QDateTime> start = time(AttributeName::start, AttributeName::startTimestamp);
    const std::optional<QDateTime> stop = time(AttributeName::stop, AttributeName::stopTimestamp);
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
