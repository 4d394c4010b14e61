#pragma once

#include "app/guide/records/EPGChannel.h"
#include "app/guide/records/EPGProgramDetail.h"
#include "app/guide/records/EPGProgramInfo.h"
#include "app/guide/records/EPGTVG.h"
#include "app/guide/xmltv/XMLTVRecords.h"

#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace EPG::XMLTV {

// Streams one XMLTV file through expat and hands over each record as soon as its element ends,
// so a guide of any size is read in constant memory. External entities are never loaded and
// entity expansion is bounded; each element's text is cut at `maxTextBytes`. A programme without
// a stop time is handed over when the next programme of its channel gives one; the last of a
// channel without one is dropped.
class Parser {
public:
    using GenInfoBlock = std::function<void(const GeneratorInfo&)>;
    using HandlerBlock = std::function<void(std::optional<EPG::Channel>, std::optional<ProgramInfo>,
                                            std::optional<ProgramDetail>)>;
    using CompletionBlock = std::function<void()>;

    explicit Parser(QString xmlPath, bool printLog = false);
    ~Parser();
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // Reads the whole file on the calling thread, calling the blocks as it goes. A block that
    // throws is reported (with printLog) and reading goes on. Throws EPGError: epgContentsNil when
    // the file cannot be read, malformedXMLTV when the document is not well-formed (the records
    // handed over before stay handed over; the completion block is not called). After stop() it
    // returns without calling the completion block.
    void parse(GenInfoBlock genInfoBlock, HandlerBlock handlerBlock, CompletionBlock completionBlock);

    // Ends a running parse at the next event; callable from a block or another thread.
    void stop() { stopRequested_ = true; }

    // Collected text beyond this many bytes of an element is dropped, at a character boundary.
    static constexpr std::size_t maxTextBytes = 64 * 1024;

    static std::pair<std::optional<ProgramInfo>, std::optional<ProgramDetail>> programInfo(const Program& program);

    struct Time {
        QDateTime date;
        bool zoned = false; // false when the text gave no offset and the time was read as UTC
    };
    // The XMLTV time "yyyyMMdd[HH[mm[ss]]]", then its zone, after blanks or not: an offset
    // "+hhmm" or "-hhmm", or a name that means one offset ("BST", "CEST"); without a zone the time
    // is UTC. An unknown or ambiguous name ("CST") gives no time.
    static std::optional<Time> parseTime(std::string_view text);
    // Seconds east of UTC of a zone abbreviation, any case; nothing when it is unknown or names
    // different offsets in different places.
    static std::optional<int> zoneNameOffset(std::string_view name);
    // Seconds since 1970 as a C-locale number consumed whole; NaN and infinity are no value.
    static std::optional<QDateTime> parseTimestamp(std::string_view text);
    // The time of `formatted` ("start" or "stop"), else of its timestamp attribute.
    static std::optional<QDateTime> programTime(const Program& program, std::string_view formatted,
                                                std::string_view timestamp);

private:
    struct Expat;
    friend struct Expat;

    void didStartElement(const char* name, const char** attributes);
    void didEndElement(const char* name);
    void foundCharacters(const char* text, int length);
    void handOverProgram(const Program& program);
    void deliver(std::optional<ProgramInfo> info, std::optional<ProgramDetail> detail);
    void haltExpat();
    void print(const QString& line) const;
    void report(const char* what, const std::exception_ptr& error) const;
    QString takeText();

    QString xmlPath_;
    bool printLog_;
    // The open elements and, index for index, the text each has collected; texts of closed
    // elements stay allocated for the next element at their depth.
    struct CollectedText {
        std::string bytes;
        std::size_t room = 0; // bytes it may still take
    };
    std::vector<Element> elements_;
    std::vector<CollectedText> texts_;
    CollectedText* openText_ = nullptr; // of the innermost open element
    // Per channel, the last programme read without a stop time, until the next one starts.
    std::unordered_map<std::string, std::pair<ProgramInfo, std::optional<ProgramDetail>>> stopless_;
    std::optional<Channel> nextChannel_;
    std::optional<Program> nextProgram_;
    GenInfoBlock parseGenInfoBlock_;
    HandlerBlock parseHandlerBlock_;
    CompletionBlock parseCompletionBlock_;
    std::atomic<bool> stopRequested_{false};
    void* expat_ = nullptr; // XML_Parser while parse() runs
    bool expatHalted_ = false;
};

} // namespace EPG::XMLTV
