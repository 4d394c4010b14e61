#pragma once

#include "app/ui/SubscribePromptView.h"

// The list of sources once it knows that no playlist is stored: the invitation to add the first
// one, its button at most 320 points wide.
class PlaylistsEmptyView : public SubscribePromptView {
    Q_OBJECT
public:
    explicit PlaylistsEmptyView(FormPresenter presenter, QWidget* parent = nullptr);
};
