#pragma once

#include <QByteArray>
#include <QDateTime>

namespace guidetest {

QByteArray gzip(const QByteArray& data);
QByteArray xz(const QByteArray& data);
QByteArray smallGuide(); // tests/data/epg/small.xml

// A generated XMLTV guide: `channels` channels, each with back-to-back programmes of
// `minutes` minutes from `start`, about 250 bytes per programme, every tenth with details.
QByteArray generatedGuide(int channels, int programmesPerChannel, const QDateTime& start, int minutes = 30);

} // namespace guidetest
