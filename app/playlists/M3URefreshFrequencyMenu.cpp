#include "app/playlists/M3URefreshFrequencyMenu.h"

#include "app/playlists/SheetSave.h"

#include "platform/errors/ErrorHandle.h"
#include "platform/ui/menu/MenuView.h"

#include <QPointer>

M3URefreshFrequencyMenu::M3URefreshFrequencyMenu(M3U::Playlist playlist, M3U::RefreshFrequency current,
                                                 M3U::PlaylistEdits edits, QWidget* parent)
    : CapsuleButton(M3U::title(current), parent), playlist_(std::move(playlist)), current_(current), edits_(std::move(edits))
{
    connect(this, &QPushButton::clicked, this, [this] {
        ui::MenuView::popup(menu(), mapToGlobal(QPoint(0, height())), this);
    });
}

ui::Menu M3URefreshFrequencyMenu::menu()
{
    ui::Menu menu;
    QPointer<M3URefreshFrequencyMenu> self(this);
    for (M3U::RefreshFrequency frequency : M3U::allRefreshFrequencies) {
        ui::MenuAction action;
        action.title = M3U::title(frequency);
        action.state = frequency == current_ ? ui::MenuAction::State::On : ui::MenuAction::State::Off;
        action.handler = [self, frequency] {
            if (self)
                self->choose(frequency);
        };
        menu.children.append(action);
    }
    return menu;
}

void M3URefreshFrequencyMenu::choose(M3U::RefreshFrequency frequency)
{
    if (!playlist_.id)
        return;
    M3U::PlaylistEdits edits = edits_;
    const qint64 playlistId = *playlist_.id;
    runSheetSave(
        this, [edits, playlistId, frequency]() mutable { return edits.setRefreshFrequency(playlistId, frequency); },
        [this, frequency](bool stored, const std::optional<QString>& failure) {
            if (failure)
                platform::Utility::handle(*failure, std::nullopt, platform::ErrorPolicy::alert());
            if (stored) {
                // The sheet shows what is stored now rather than the copy it opened with.
                current_ = frequency;
                setText(M3U::title(frequency));
                updateGeometry();
            }
            emit saveFinished(stored);
        });
}
