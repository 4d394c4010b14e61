#include "platform/ui/controls/SearchField.h"

#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/theme/Theme.h"

#include <QAction>
#include <QKeyEvent>
#include <QShortcut>

namespace ui {

SearchField::SearchField(QWidget* parent) : TextField(tr("Search"), parent)
{
    QAction* magnifier = addAction(QIcon(), QLineEdit::LeadingPosition);
    followTheme(magnifier, [magnifier] {
        magnifier->setIcon(
            SymbolImage::named(QStringLiteral("magnifyingglass"))->withTint(Theme::shared().palette().secondaryLabel).icon());
    });
    // Parented to the field: active only while the field is shown in the active window.
    auto* find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        setFocus(Qt::ShortcutFocusReason);
        selectAll();
    });
}

void SearchField::cancel()
{
    if (!text().isEmpty())
        clear();
    clearFocus();
    emit cancelled();
}

void SearchField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && (hasFocus() || !text().isEmpty())) {
        cancel();
        event->accept();
        return;
    }
    TextField::keyPressEvent(event);
}

} // namespace ui
