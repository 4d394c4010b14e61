/*
 * Turns the stream's optional fields into title and value rows and hands them, with a numbered
 * title, to the base card. Both helpers are static because they run before the base is
 * constructed.
 */
#include "app/ui/AudioView.h"

AudioView::AudioView(const XTC::Audio& audio, int index, QWidget* parent) : MediaCard(title(index), rows(audio), parent) {}

QString AudioView::title(int index) { return tr("Audio %1").arg(index); }

QList<MediaCard::Row> AudioView::rows(const XTC::Audio& a)
{
    QList<Row> rows;
    auto add = [&rows](const char* title, const std::optional<QString>& value) {
        if (value)
            rows.append({tr(title), *value, false});
    };
    add("Codec", a.codecName);
    add("Decoder", a.codecLongName);
    add("Sample Rate", a.sampleRate);
    add("Bit Rate", a.bitRate);
    add("Maximum bit rate", a.maxBitRate);
    add("Demux Channels", a.channelLayout);
    // The language sits in an optional tag map, so both the map and the key must exist.
    if (a.tags && a.tags->contains(QStringLiteral("language")))
        rows.append({tr("Language"), a.tags->value(QStringLiteral("language")), false});
    return rows;
}
