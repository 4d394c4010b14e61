/*
 * Shows one picked file as a row of symbol, name and remove button. The row does not change a list
 * itself: a press calls the action it was given. An event filter on the button follows the pointer
 * and switches the icon between its two sizes.
 */
#include "app/playlists/PickedFileView.h"

#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {
constexpr int symbolSide = 20;
constexpr int hoveringSide = 22; // the remove button grows by a tenth under the pointer
} // namespace

PickedFileView::PickedFileView(QUrl url, std::function<void()> action, QWidget* parent)
    : QWidget(parent), url_(std::move(url)), remove_(new QToolButton(this))
{
    const ui::Palette& palette = ui::Theme::shared().palette();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto* symbol = new QLabel(this);
    symbol->setPixmap(ui::SymbolImage::named(QStringLiteral("doc.text"))->withTint(palette.label).pixmap(symbolSide, devicePixelRatioF()));
    layout->addWidget(symbol);
    auto* name = new QLabel(url_.fileName(), this);
    // A file name may contain characters that look like markup; plain text shows them as they are.
    name->setTextFormat(Qt::PlainText);
    name->setFont(ui::Font::preferred(ui::TextStyle::Body));
    name->setObjectName(QStringLiteral("fileName"));
    layout->addWidget(name, 1);

    remove_->setAutoRaise(true);
    remove_->setCursor(Qt::PointingHandCursor);
    // The button stays 26 by 26 while its icon changes between 20 and 22, so hovering does not
    // shift the row.
    remove_->setFixedSize(hoveringSide + 4, hoveringSide + 4);
    // The mark is cut out of the grey disc, so the card shows through it.
    remove_->setIcon(ui::SymbolImage::named(QStringLiteral("xmark.circle.fill"))->withTint(palette.systemGray).icon());
    remove_->setIconSize(QSize(symbolSide, symbolSide));
    remove_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    // Enter and leave events go to the button, not to this row, so the row has to watch them
    // there.
    remove_->installEventFilter(this);
    connect(remove_, &QToolButton::clicked, this, [action = std::move(action)] {
        // An empty action is allowed; the press then does nothing.
        if (action)
            action();
    });
    layout->addWidget(remove_);
}

bool PickedFileView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == remove_ && event->type() == QEvent::Enter)
        setHovering(true);
    else if (watched == remove_ && event->type() == QEvent::Leave)
        setHovering(false);
    // The event is passed on after the size change, so the button still handles its own hovering.
    return QWidget::eventFilter(watched, event);
}

void PickedFileView::setHovering(bool hovering)
{
    hovering_ = hovering;
    const int side = hovering ? hoveringSide : symbolSide;
    remove_->setIconSize(QSize(side, side));
}
