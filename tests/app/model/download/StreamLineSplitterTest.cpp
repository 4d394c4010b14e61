#include "app/model/download/StreamLineSplitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds the text cut at every position into two chunks, and in one piece; all must agree.
std::vector<std::string> linesOf(const std::string& text, std::size_t cut)
{
    std::vector<std::string> lines;
    StreamLineSplitter splitter([&](std::string_view line) { lines.emplace_back(line); });
    splitter.feed(std::string_view(text).substr(0, cut));
    splitter.feed(std::string_view(text).substr(cut));
    splitter.finish();
    return lines;
}

struct Case {
    std::string text;
    std::vector<std::string> lines;
};

} // namespace

TEST(StreamLineSplitter, EndsLinesAtTheStreamTerminatorsWhereverTheChunksAreCut)
{
    const std::vector<Case> cases = {
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\xE2\x80\xA8" "b\xE2\x80\xA9" "c", {"a", "b", "c"}},
        // VT, FF and NEL are not terminators on this path.
        {"a\x0B" "b\x0C" "c\xC2\x85" "d", {"a\x0B" "b\x0C" "c\xC2\x85" "d"}},
        // A byte-order mark is not part of the first line.
        {"\xEF\xBB\xBF" "a\nb", {"a", "b"}},
        // Other three-byte sequences that start like a separator stay in the line.
        {"a\xE2\x82\xAC" "b", {"a\xE2\x82\xAC" "b"}},
    };
    for (const Case& c : cases)
        for (std::size_t cut = 0; cut <= c.text.size(); ++cut)
            EXPECT_EQ(linesOf(c.text, cut), c.lines) << "text " << testing::PrintToString(c.text) << " cut at " << cut;
}
