#include "app/playlists/M3URefreshFrequencyMenu.h"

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
    QPointer<M3URefreshFrequencyMenu> self(this);
    M3U::PlaylistEdits edits = edits_;
    const qint64 playlistId = *playlist_.id;
    platform::ErrorHandle::perform(
        std::nullopt, platform::ErrorPolicy::alert(),
        std::function<QCoro::Task<>()>([self, edits, playlistId, frequency]() mutable -> QCoro::Task<> {
            std::optional<QString> failure;
            bool stored = false;
            try {
                QCoro::Task<bool> saving = edits.setRefreshFrequency(playlistId, frequency);
                stored = co_await saving;
            } catch (...) {
                failure = platform::ErrorHandle::describe(std::current_exception());
            }
            if (failure)
                platform::Utility::handle(*failure, std::nullopt, platform::ErrorPolicy::alert());
            if (!self)
                co_return;
            if (stored) {
                // The sheet shows what is stored now rather than the copy it opened with.
                self->current_ = frequency;
                self->setText(M3U::title(frequency));
                self->updateGeometry();
            }
            emit self->saveFinished(stored);
        }),
        {});
}
