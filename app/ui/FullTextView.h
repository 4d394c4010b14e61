#pragma once

#include "platform/ui/navigation/NavigationController.h"

class QLabel;

// The whole overview in a sheet under its title, with "Done". It scrolls: an overview taller than
// the sheet is read to its end.
class FullTextView : public ui::NavigationController {
    Q_OBJECT
public:
    FullTextView(const QString& title, const QString& overview, QWidget* parent = nullptr);
    QLabel* textLabel() const { return text_; }

private:
    QLabel* text_;
};
