/*
 * Picks the name to show for a chapter: its own title unless that is missing or empty, else a
 * translated one built from the index, so index 0 gives "Chapter 1".
 */
#include "Orvane/model/MPVChapter.h"

#include <QCoreApplication>

namespace orvane {

QString MPVChapter::title() const
{
    if (privTitle && !privTitle->isEmpty())
        return *privTitle;
    return QCoreApplication::translate("Orvane", "Chapter %1").arg(index + 1);
}

} // namespace orvane
