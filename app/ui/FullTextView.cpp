/*
 * Builds a navigation controller with a single page, gives that page a title and a "Done" button,
 * and fills it with scrolling text. The nesting runs from page to scroll area to content widget to
 * label. The label starts without a parent and gets one when the content's layout takes it in.
 */
#include "app/ui/FullTextView.h"

#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

FullTextView::FullTextView(const QString& title, const QString& overview, QWidget* parent)
    : ui::NavigationController(new ui::ViewController, parent), text_(new QLabel(overview))
{
    setSheetDetents({ui::SheetDetent{0.4}, ui::SheetDetent{0.9}});
    ui::ViewController* page = topViewController();
    page->setTitle(title);
    page->navigationItem()->setLargeTitleDisplayMode(ui::NavigationItem::LargeTitleDisplayMode::Never);
    // The guarded pointer turns null once the sheet is destroyed, so a later call of the handler
    // does nothing.
    QPointer<FullTextView> self(this);
    auto* done = ui::BarButtonItem::withTitle(tr("Done"), [self] {
        if (self)
            self->dismiss(true);
    });
    done->setStyle(ui::BarButtonItem::Style::Done);
    page->navigationItem()->setRightBarButtonItem(done);

    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setFont(ui::Font::preferred(ui::TextStyle::Body));
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 8, 20, 20);
    column->addWidget(text_);
    column->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so the text wraps to it and a long overview grows
    // in height.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}
