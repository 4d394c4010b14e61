#pragma once

#include <functional>
#include <string>
#include <string_view>

// Cuts UTF-8 text arriving in chunks into lines ended by LF, CR, CR LF, U+2028 or U+2029 (the
// terminators a streamed plain-text list is read with), without holding more than the line in
// progress. A terminator split across two chunks is still seen as one.
class StreamLineSplitter {
public:
    using LineHandler = std::function<void(std::string_view line)>;
    explicit StreamLineSplitter(LineHandler onLine) : onLine_(std::move(onLine)) {}

    void feed(std::string_view chunk);
    // The last line when the text does not end with a terminator.
    void finish();

private:
    void deliverLine(std::string_view line);

    LineHandler onLine_;
    std::string pending_;
    bool skipLineFeed_ = false; // the previous chunk ended with CR
    bool atStart_ = true;       // a byte-order mark is dropped from the first line
};
