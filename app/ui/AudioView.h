#pragma once

#include "app/ui/MediaCard.h"
#include "app/xtream/XTCAudio.h"

// The card of one audio stream of a film, each row only when the portal sent it.
class AudioView : public MediaCard {
    Q_OBJECT
public:
    AudioView(const XTC::Audio& audio, int index, QWidget* parent = nullptr);
    static QString title(int index);
    static QList<Row> rows(const XTC::Audio& audio);
};
