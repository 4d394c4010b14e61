#include "app/ui/M3UHomeEmptyContentView.h"

M3UHomeEmptyContentView::M3UHomeEmptyContentView(FormPresenter presenter, QWidget* parent)
    : SubscribePromptView(Look{0.5, 15, std::nullopt}, std::move(presenter), parent)
{
}
