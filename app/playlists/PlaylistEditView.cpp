/*
 * Presents a sheet with a single page, where a colour is picked and saved for one playlist. The
 * palette reads and writes selectedColor_ through callbacks, and nothing is stored until done
 * hands copies of the playlist and its edits to runSheetSave. The result comes back to a callback
 * that either closes the sheet or shows an alert.
 */
#include "app/playlists/PlaylistEditView.h"

#include "app/playlists/SheetSave.h"

#include "app/ui/PaletteColors.h"
#include "app/ui/PaletteView.h"
#include "platform/color/Color.h"
#include "platform/errors/ErrorHandle.h"
#include "platform/text/SharedText.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationItem.h"

#include <QPointer>
#include <QVBoxLayout>

PlaylistEditView::PlaylistEditView(M3U::Playlist playlist, M3U::PlaylistEdits edits, QWidget* parent)
    : ui::NavigationController(new ui::ViewController, parent), playlist_(std::move(playlist)), edits_(std::move(edits)),
      selectedColor_(platform::color::Color::fromHex(playlist_.color & 0xFFFFFF).toQColor())
{
    setSheetDetents({ui::SheetDetent::medium(), ui::SheetDetent::large()});
    ui::ViewController* page = topViewController();
    page->setTitle(tr("Edit"));
    page->navigationItem()->setLargeTitleDisplayMode(ui::NavigationItem::LargeTitleDisplayMode::Never);
    // The bar items and the palette keep these callbacks, so they hold a guarded pointer that
    // turns null with the sheet.
    QPointer<PlaylistEditView> self(this);
    page->navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::withTitle(platform::text::SharedText::cancel(), [self] {
        if (self)
            self->dismiss(true);
    }));
    auto* doneItem = ui::BarButtonItem::withTitle(tr("Done"), [self] {
        if (self)
            self->done();
    });
    doneItem->setStyle(ui::BarButtonItem::Style::Done);
    page->navigationItem()->setRightBarButtonItem(doneItem);

    palette_ = new PaletteView(44, 48, PaletteColors::paletteColors(), [self] { return self ? self->selectedColor_ : QColor(); },
                               [self](QColor color) {
                                   if (self)
                                       self->setSelectedColor(color);
                               });
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(6, 12, 6, 0);
    column->addWidget(palette_);
    column->addStretch();
}

void PlaylistEditView::setSelectedColor(const QColor& color)
{
    selectedColor_ = color;
    palette_->update();
}

void PlaylistEditView::done()
{
    // A second press while a save is under way is ignored, so two saves of one sheet never
    // overlap.
    if (saving_)
        return;
    saving_ = true;
    const qint64 color = platform::color::hexValue(selectedColor_).value_or(0);
    M3U::PlaylistEdits edits = edits_;
    M3U::Playlist playlist = playlist_;
    runSheetSave(
        this, [edits, playlist, color]() mutable { return edits.setColor(playlist, color); },
        [this](bool stored, const std::optional<QString>& failure) {
            // Cleared before the outcome is handled, so Done works again after a failure.
            saving_ = false;
            // Sent for success and failure alike, and before the sheet starts to close.
            emit saveFinished(stored);
            if (failure)
                platform::Utility::handle(tr("Save Failed"), failure, platform::ErrorPolicy::alert());
            else
                dismiss(true);
        });
}
