#pragma once

#include "app/vod/CategoryCardButton.h"
#include "app/xtream/XTCCategory.h"

#include <QPointer>

class XTCStreamsModel;

// One category of an Xtream catalogue: selected when the model's selection equals it in every
// field; a click selects it, the selected one too (which loads its entries again).
class XTCCategoryCard : public CategoryCardButton {
    Q_OBJECT
public:
    XTCCategoryCard(XTCStreamsModel* dataSource, XTC::Category category, QWidget* parent = nullptr);
    const XTC::Category& category() const { return category_; }

private:
    void follow();
    QPointer<XTCStreamsModel> dataSource_;
    XTC::Category category_;
};
