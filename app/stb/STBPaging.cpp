/*
 * Computes page counts and tracks one list's progress, so each list needs a Paging object of its
 * own.
 */
#include "app/stb/STBPaging.h"

#include "app/stb/STBError.h"

#include <cmath>
#include <limits>

namespace STB {

qint64 Paging::pageCount(qint64 totalItems, qint64 maxPageItems)
{
    if (maxPageItems <= 0 || totalItems <= 0)
        return 0;
    // 45 items at 14 a page give 3.21, so 4 pages.
    const double pages = std::ceil(static_cast<double>(totalItems) / static_cast<double>(maxPageItems));
    // 2^63 is the first double past the 64-bit range.
    if (!std::isfinite(pages) || pages >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    return static_cast<qint64>(pages);
}

bool Paging::acceptPage(qint64 askedPage, qint64 itemCount, qint64 totalItems, qint64 maxPageItems, qint64 curPage)
{
    const qint64 count = pageCount(totalItems, maxPageItems);
    if (!firstPageCount_)
        firstPageCount_ = count;
    if (itemCount == 0 || curPage != askedPage || maxPageItems <= 0)
        return false;
    ++pagesSeen_;
    itemsSeen_ += itemCount;
    // The smaller count wins: if the first reply gave 4 pages and a later one claims 9, page 4 is
    // the last.
    const bool more = curPage < count && curPage < *firstPageCount_;
    // Ceilings matter only when more pages follow, so a list ending exactly on page 10,000 passes.
    if (more && (pagesSeen_ >= maxPages || itemsSeen_ >= maxItems))
        throw STBError(STBError::Kind::tooManyPages);
    return more;
}

} // namespace STB
