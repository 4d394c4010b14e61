#pragma once

#include "app/ui/SubscribePromptView.h"

// What the home screen of a playlist shows while it has no playlist: the invitation to add the
// first source, with a fainter title and a button as wide as the screen allows.
class M3UHomeEmptyContentView : public SubscribePromptView {
    Q_OBJECT
public:
    explicit M3UHomeEmptyContentView(FormPresenter presenter, QWidget* parent = nullptr);
};
