#pragma once

#include <QString>
#include <QStringView>

namespace orvane {

// The English words of the track keys ("track.default" is Default, "track.none" None); any other
// key stands as written.
QString trackKeyText(QStringView key);

} // namespace orvane
