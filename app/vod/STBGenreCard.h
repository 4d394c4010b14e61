#pragma once

#include "app/stb/STBGenre.h"
#include "app/vod/CategoryCardButton.h"

#include <QPointer>

// One genre of a set-top-box catalogue: the twin of XTCCategoryCard over the portal's catalogue
// model. Any QObject model serves that offers `selection()` (an optional STB::Genre),
// `setSelection(…)`, `isStreamsInLoading()` and the signals `selectionChanged` and
// `isStreamsInLoadingChanged`. Selected when the selection equals the genre in every field.
template <typename Model>
class STBGenreCard : public CategoryCardButton {
public:
    STBGenreCard(Model* dataSource, STB::Genre genre, QWidget* parent = nullptr)
        : CategoryCardButton(genre.title, parent), dataSource_(dataSource), genre_(std::move(genre))
    {
        QObject::connect(dataSource, &Model::selectionChanged, this, [this] { follow(); });
        QObject::connect(dataSource, &Model::isStreamsInLoadingChanged, this, [this] { follow(); });
        QObject::connect(this, &QAbstractButton::clicked, this, [this] {
            if (dataSource_)
                dataSource_->setSelection(genre_);
        });
        follow();
    }

    const STB::Genre& genre() const { return genre_; }

private:
    void follow()
    {
        if (dataSource_)
            setLook(dataSource_->selection() == genre_, dataSource_->isStreamsInLoading());
    }

    QPointer<Model> dataSource_;
    STB::Genre genre_;
};
