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
#include <utility>
#include <vector>

namespace EPG::XMLTV {

// Streams one XMLTV file through expat and hands over each record as soon as its element ends,
// so a guide of any size is read in constant memory. External entities are never loaded and
// entity expansion is bounded.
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

    static std::pair<std::optional<ProgramInfo>, std::optional<ProgramDetail>> programInfo(const Program& program);

    // The XMLTV time "yyyyMMddHHmmss +hhmm"; without the zone part it is no time.
    static std::optional<QDateTime> parseTime(std::string_view text);
    // Seconds since 1970 as a C-locale number consumed whole; NaN and infinity are no value.
    static std::optional<QDateTime> parseTimestamp(std::string_view text);

private:
    struct Expat;
    friend struct Expat;

    void didStartElement(const char* name, const char** attributes);
    void didEndElement(const char* name);
    void foundCharacters(const char* text, int length);
    void haltExpat();
    void print(const QString& line) const;
    void report(const char* what, const std::exception_ptr& error) const;
    QString takeText();

    QString xmlPath_;
    bool printLog_;
    std::vector<Element> elements_;
    std::string foundCharacters_;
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
