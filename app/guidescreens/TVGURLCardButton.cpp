/*
 * Makes a guide source's card clickable: a press opens its guide as a sheet, and in developer mode
 * a context menu offers the grid instead. Both routes create their controller first and end in
 * present(), which either shows it or deletes it. The visible face is a child label that takes no
 * part in mouse handling.
 */
#include "app/guidescreens/TVGURLCardButton.h"

#include "app/guidescreens/EPGGridView.h"
#include "app/guidescreens/EPGGuideView.h"
#include "app/guidescreens/TVGURLCardLabel.h"

#include "platform/settings/AppDefaults.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/ui/core/ViewController.h"
#include "platform/ui/presentation/PresentationHost.h"
#include "platform/ui/menu/MenuView.h"

TVGURLCardButton::TVGURLCardButton(std::optional<qint64> index, QUrl tvgURL, QList<M3U::Playlist> playlists,
                                   std::optional<QList<M3U::Channel>> channels, GuideScreenServices services, QWidget* parent)
    : QAbstractButton(parent), tvgURL_(tvgURL), channels_(std::move(channels)), services_(services)
{
    setFixedSize(cardSize);
    // The members were copied from these arguments in the initialiser list, so they can be moved
    // from here.
    label_ = new TVGURLCardLabel(index, std::move(tvgURL), std::move(playlists), std::move(services), this);
    label_->setGeometry(QRect(QPoint(0, 0), cardSize));
    // Without this the label, which covers the whole button, would receive the presses and
    // clicked() would not fire.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &TVGURLCardButton::openGuide);
    ui::ContextMenu::install(this, [this](const QPoint&) { return contextMenu(); });
}

std::optional<ui::Menu> TVGURLCardButton::contextMenu() const
{
    const platform::settings::AppDefaults<bool> developerMode{platform::settings::defaults::mainDeveloperMode,
                                                             platform::settings::keys::mainDeveloperMode};
    if (!developerMode.value())
        return std::nullopt;
    ui::Menu menu;
    ui::MenuAction open;
    open.title = tr("Open");
    // The handler may run after the button is gone, hence the guarded pointer; the cast is needed
    // because this method is const and openGrid() is not.
    open.handler = [self = QPointer<TVGURLCardButton>(const_cast<TVGURLCardButton*>(this))] {
        if (self)
            self->openGrid();
    };
    menu.children.append(open);
    return menu;
}

void TVGURLCardButton::openGuide()
{
    present(new EPGGuideView(tvgURL_, channels_, services_));
}

void TVGURLCardButton::openGrid()
{
    auto* grid = new EPGGridView(tvgURL_, services_);
    ui::PresentationHost::setSheetMaterial(grid, ui::Material::UltraThin);
    present(grid);
}

void TVGURLCardButton::present(ui::ViewController* controller)
{
    auto* presenter = ui::ViewController::of(this);
    // One sheet at a time: a press while one shows does nothing.
    if (!presenter || presenter->presentedViewController()) {
        // The controller was made before this check and nobody else holds it, so it must be
        // deleted here.
        delete controller;
        return;
    }
    sheet_ = controller;
    presenter->present(controller);
}

void TVGURLCardButton::paintEvent(QPaintEvent* event)
{
    // QAbstractButton leaves paintEvent() pure virtual, so an override is required even though it
    // draws nothing.
    Q_UNUSED(event); // the face paints itself
}
