/*
 * Keeps the current film both in the playlist and in its observed child object, and updates the
 * two together. A start index outside the list leaves no film selected.
 */
#include "Orvane/player/MOV.h"

namespace orvane {

MOVPlaylistInfo::MOVPlaylistInfo(QString title, std::vector<MOV> movs, int index, QObject* parent)
    : QObject(parent), title(std::move(title)), movs(std::move(movs)), observed_(new MOVPlaylistInfoObserved)
{
    observed_->setParent(this);
    if (index >= 0 && size_t(index) < this->movs.size())
        mov_ = this->movs[size_t(index)];
    observed_->mov = mov_;
}

void MOVPlaylistInfo::setMov(std::optional<MOV> value)
{
    mov_ = std::move(value);
    emit movChanged();
    observed_->setMov(mov_);
}

} // namespace orvane
