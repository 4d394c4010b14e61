#pragma once

#include "app/stb/STBStream.h"
#include "app/ui/Person.h"

#include <QList>
#include <QString>

#include <optional>

// What the portal film and series screens make of a catalogue entry, apart from any widget.
namespace STBVodFacts {

// The entry's credits as rows of the people view: directors, then actors, names as sent.
QList<Person> people(const STB::Stream& stream);
// The stars of a header out of five: the entry's best rating limited to 0…5; none without one.
std::optional<double> headerStars(const STB::Stream& stream);
// A season's menu title: "Season " and the number for a name of exactly two words whose first is
// "Season" (so it can be translated), the name as sent otherwise.
QString seasonTitle(const STB::Stream& season);

} // namespace STBVodFacts
