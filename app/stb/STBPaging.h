#pragma once

#include <QtGlobal>

#include <optional>

namespace STB {

// Decides, page after page of one list, whether the portal has another page to ask for. Portals
// misreport their counters, so besides "the page the reply holds is before the last" it stops on
// an empty page, on a reply for another page than the one asked, and past the page count that
// the first reply gave; a reply without a usable page size gives no further pages. A list
// fetched page after page on its own stops at a ceiling: a portal that claims endless pages
// is not followed for ever.
class Paging {
public:
    static constexpr qint64 maxPages = 10'000;
    static constexpr qint64 maxItems = 1'000'000;

    // The number of pages of `totalItems` at `maxPageItems` a page, rounded up; 0 when the page
    // size is not positive or the total is negative, and capped at the 64-bit range.
    static qint64 pageCount(qint64 totalItems, qint64 maxPageItems);

    // Reads the counters of the reply to `askedPage` and returns whether a further page exists.
    // Throws STBError::tooManyPages when that page would pass the page or item ceiling.
    bool acceptPage(qint64 askedPage, qint64 itemCount, qint64 totalItems, qint64 maxPageItems, qint64 curPage);

    template <typename Page>
    bool acceptPage(qint64 askedPage, const Page& page)
    {
        return acceptPage(askedPage, page.data.size(), page.totalItems, page.maxPageItems, page.curPage);
    }

private:
    std::optional<qint64> firstPageCount_;
    qint64 pagesSeen_ = 0;
    qint64 itemsSeen_ = 0;
};

} // namespace STB
