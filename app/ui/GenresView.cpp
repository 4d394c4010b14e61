/*
 * Shows the joined genres centred and wrapped, and hides itself when the list is empty.
 */
#include "app/ui/GenresView.h"

GenresView::GenresView(const QStringList& genres, QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setText(text(genres));
    setVisible(!genres.isEmpty());
}
