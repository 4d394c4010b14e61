#pragma once

#include "platform/ui/controls/Fields.h"

namespace ui {

// The search field a screen puts on its navigation bar (NavigationItem::setSearchField): every
// edit is a search at once; Ctrl+F focuses it while it is shown; Esc clears it and cancels, as
// the field's cancel button does.
class SearchField : public TextField {
    Q_OBJECT
public:
    explicit SearchField(QWidget* parent = nullptr);

    // Clears the text (one textChanged) and tells the screen the search was cancelled.
    void cancel();

signals:
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace ui
