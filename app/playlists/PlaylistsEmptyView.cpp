#include "app/playlists/PlaylistsEmptyView.h"

PlaylistsEmptyView::PlaylistsEmptyView(FormPresenter presenter, QWidget* parent)
    : SubscribePromptView(Look{1.0, 20, 320}, std::move(presenter), parent)
{
}
