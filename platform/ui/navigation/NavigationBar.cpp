#include "platform/ui/navigation/NavigationBar.h"

#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace ui {

NavigationBar::NavigationBar(QWidget* parent)
    : QWidget(parent), back_(new QToolButton(this)), title_(new QLabel(this)), largeTitleLabel_(new QLabel(this))
{
    back_->setCursor(Qt::PointingHandCursor);
    back_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    back_->setFocusPolicy(Qt::TabFocus);
    back_->hide();
    connect(back_, &QToolButton::clicked, this, &NavigationBar::backRequested);
    for (QLabel* label : {title_, largeTitleLabel_}) {
        label->setTextFormat(Qt::PlainText); // titles may come from playlists and portals
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    title_->setFont(Font::preferred(TextStyle::Headline));
    title_->setAlignment(Qt::AlignCenter);
    largeTitleLabel_->setFont(Font::preferred(TextStyle::LargeTitle));
    largeTitleLabel_->hide();
    connect(&Theme::shared(), &Theme::changed, this, &NavigationBar::rebuild);
}

void NavigationBar::setContent(NavigationItem* item, std::optional<QString> backTitle, bool largeTitle)
{
    if (itemConnection_)
        disconnect(itemConnection_);
    item_ = item;
    backTitle_ = std::move(backTitle);
    largeTitle_ = largeTitle;
    if (item)
        itemConnection_ = connect(item, &NavigationItem::changed, this, &NavigationBar::rebuild);
    rebuild();
    updateGeometry();
}

void NavigationBar::setTransparent(bool transparent)
{
    transparent_ = transparent;
    alpha_ = transparent ? 0 : 1;
    update();
}

void NavigationBar::setBackgroundAlpha(qreal alpha)
{
    alpha_ = std::clamp<qreal>(alpha, 0, 1);
    update();
}

void NavigationBar::rebuild()
{
    // Item widgets are made afresh: an item may have moved to another controller's bar.
    for (const auto& w : std::as_const(widgets_))
        if (w)
            w->hide();
    for (const auto& w : std::as_const(ownedWidgets_))
        if (w)
            w->deleteLater();
    ownedWidgets_.clear();
    leftWidgets_.clear();
    rightWidgets_.clear();
    widgets_.clear();
    if (titleView_ && titleView_->parent() == this)
        titleView_->hide();
    titleView_ = nullptr;
    const int heightBefore = preferredHeight();
    QWidget* searchBefore = searchField_;
    searchField_ = item_ ? item_->searchField() : nullptr;
    if (searchBefore && searchBefore != searchField_ && searchBefore->parent() == this)
        searchBefore->hide();
    if (searchField_) {
        searchField_->setParent(this);
        searchField_->show();
    }

    const Palette& palette = Theme::shared().palette();
    const QColor accent = Theme::shared().accentColor();
    for (QLabel* label : {title_, largeTitleLabel_}) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, palette.label);
        label->setPalette(p);
    }

    const QString title = item_ ? item_->title() : QString();
    title_->setText(title);
    largeTitleLabel_->setText(title);

    if (item_) {
        auto make = [this](BarButtonItem* item) -> QWidget* {
            if (!item)
                return nullptr;
            QWidget* w = item->makeWidget(this);
            if (w) {
                if (item->kind() == BarButtonItem::Kind::Button)
                    ownedWidgets_.append(w);
                w->show();
                widgets_.insert(item, w);
            }
            return w;
        };
        for (auto* item : item_->leftBarButtonItems())
            if (QWidget* w = make(item))
                leftWidgets_.append(w);
        for (auto* item : item_->rightBarButtonItems())
            if (QWidget* w = make(item))
                rightWidgets_.append(w);
        if (QWidget* view = item_->titleView()) {
            titleView_ = view;
            view->setParent(this);
            view->show();
        }
    }

    const bool showBack = backTitle_.has_value() && !(item_ && item_->hidesBackButton());
    back_->setVisible(showBack);
    if (showBack) {
        back_->setFont(Font::preferred(TextStyle::Body));
        back_->setIcon(SymbolImage::named(QStringLiteral("chevron.backward"))->withTint(accent).icon());
        back_->setIconSize(QSize(20, 20));
        back_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 2px; color: %1; }")
                                 .arg(accent.name(QColor::HexArgb)));
    }
    largeTitleLabel_->setVisible(largeTitle_ && !title.isEmpty());
    relayout();
    update();
    if (preferredHeight() != heightBefore) {
        updateGeometry();
        emit preferredHeightChanged();
    }
}

void NavigationBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void NavigationBar::relayout()
{
    const int w = width();
    const int rowH = inlineHeight;
    auto centreY = [rowH](QWidget* widget) { return (rowH - widget->height()) / 2; };

    // Right items, from the trailing edge inwards.
    int right = w - sideMargin;
    for (QWidget* widget : rightWidgets_) {
        widget->adjustSize();
        const QSize s = widget->sizeHint().expandedTo(QSize(28, 28)).boundedTo(QSize(w / 2, rowH));
        widget->resize(s);
        right -= s.width();
        widget->move(right, centreY(widget));
        right -= itemSpacing;
    }
    right += itemSpacing;

    int left = !back_->isHidden() ? sideMargin / 2 : sideMargin;
    if (!back_->isHidden()) {
        // The previous title when it fits a third of the bar, else "Back", else the chevron alone.
        const int budget = std::max(44, w / 3);
        const QString full = backTitle_.value_or(QString());
        const QStringList candidates{full, tr("Back"), QString()};
        for (const QString& text : candidates) {
            back_->setText(text);
            back_->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
            back_->adjustSize();
            if (back_->sizeHint().width() <= budget || text.isEmpty())
                break;
        }
        back_->resize(back_->sizeHint().width(), std::min(rowH, back_->sizeHint().height()));
        back_->move(left, centreY(back_));
        left += back_->width() + itemSpacing;
    }
    for (QWidget* widget : leftWidgets_) {
        widget->adjustSize();
        const QSize s = widget->sizeHint().expandedTo(QSize(28, 28)).boundedTo(QSize(w / 2, rowH));
        widget->resize(s);
        widget->move(left, centreY(widget));
        left += s.width() + itemSpacing;
    }
    left -= itemSpacing;
    left = std::max(left, sideMargin);

    // The inline title: centred on the bar when it fits, else centred between the items, elided.
    QWidget* centre = titleView_ ? titleView_.data() : static_cast<QWidget*>(title_);
    const bool inlineTitleShown = titleView_ || !!largeTitleLabel_->isHidden();
    title_->setVisible(!titleView_ && inlineTitleShown);
    const int space = std::max(0, right - left - 2 * itemSpacing);
    // Measured from the item's own title: the label may hold a text elided by an earlier, narrower layout.
    const QString fullTitle = item_ ? item_->title() : QString();
    const int natural = titleView_ ? titleView_->sizeHint().width() : title_->fontMetrics().horizontalAdvance(fullTitle) + 4;
    const int titleW = std::min(natural, space);
    int x = (w - titleW) / 2;
    if (x < left + itemSpacing)
        x = left + itemSpacing;
    if (x + titleW > right - itemSpacing)
        x = right - itemSpacing - titleW;
    if (!titleView_)
        title_->setText(title_->fontMetrics().elidedText(fullTitle, Qt::ElideRight, titleW));
    const int h = titleView_ ? std::min(rowH, titleView_->sizeHint().height()) : rowH;
    centre->setGeometry(x, (rowH - h) / 2, titleW, h);

    if (!largeTitleLabel_->isHidden()) {
        const int lw = w - 2 * sideMargin;
        largeTitleLabel_->setText(largeTitleLabel_->fontMetrics().elidedText(item_ ? item_->title() : QString(),
                                                                               Qt::ElideRight, lw));
        largeTitleLabel_->setGeometry(sideMargin, rowH, lw, largeTitleHeight - 8);
    }
    if (searchField_) {
        const int top = rowH + (largeTitle_ ? largeTitleHeight : 0);
        const int fieldH = std::min(searchRowHeight - 8, std::max(30, searchField_->sizeHint().height()));
        searchField_->setGeometry(sideMargin, top + (searchRowHeight - fieldH) / 2 - 4, w - 2 * sideMargin, fieldH);
    }
}

void NavigationBar::paintEvent(QPaintEvent*)
{
    // A transparent bar starts with no background; its alpha can fade one in over the content.
    if (alpha_ <= 0)
        return;
    QPainter p(this);
    const Palette& palette = Theme::shared().palette();
    QColor bg = palette.barBackground;
    bg.setAlphaF(bg.alphaF() * alpha_);
    p.fillRect(rect(), bg);
    QColor line = palette.separator;
    line.setAlphaF(line.alphaF() * alpha_);
    p.fillRect(QRect(0, height() - 1, width(), 1), line);
}

} // namespace ui
