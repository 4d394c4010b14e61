#pragma once

#include "Orvane/model/VideoTime.h"

#include <QString>

#include <memory>
#include <optional>

namespace orvane {

class MPVChapter {
public:
    MPVChapter(std::optional<QString> privTitle, VideoTime time, int index)
        : privTitle(std::move(privTitle)), time(time), index(index)
    {
    }
    std::optional<QString> privTitle;
    VideoTime time;
    int index = 0;
    // An untitled chapter is named by its number, counted from one.
    QString title() const;
};

using MPVChapterRef = std::shared_ptr<MPVChapter>;

} // namespace orvane
