#include "app/vod/XTCCategoryCard.h"

#include "app/vod/XTCStreamsModel.h"

XTCCategoryCard::XTCCategoryCard(XTCStreamsModel* dataSource, XTC::Category category, QWidget* parent)
    : CategoryCardButton(category.categoryName, parent), dataSource_(dataSource), category_(std::move(category))
{
    connect(dataSource, &XTCStreamsModel::selectionChanged, this, &XTCCategoryCard::follow);
    connect(dataSource, &XTCStreamsModel::isStreamsInLoadingChanged, this, &XTCCategoryCard::follow);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (dataSource_)
            dataSource_->setSelection(category_);
    });
    follow();
}

void XTCCategoryCard::follow()
{
    if (!dataSource_)
        return;
    setLook(dataSource_->selection() == category_, dataSource_->isStreamsInLoading());
}
