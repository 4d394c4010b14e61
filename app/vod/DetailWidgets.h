#pragma once

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QLayout;
class QUrl;
class QWidget;
class RatingView;

namespace ui {
enum class TextStyle;
}

// Small pieces the film and series detail screens are built from.
namespace DetailWidgets {

// A label that shows portal text as it stands (never as markup).
QLabel* plainLabel(const QString& text, ui::TextStyle style, bool bold = false, QColor color = QColor());
// One centred row over a header picture: the age badge when `age` holds text, then the genres in white.
QLayout* ageAndGenres(const std::optional<QString>& age, const QStringList& genres);
// Stars out of five that only display, drawn in yellow.
RatingView* stars(double rating);
// A link row: the address in small grey text at the leading edge; a click opens it.
QWidget* linkRow(const QUrl& url);
// The large play symbol of a detail header.
QAbstractButton* playButton();
// Deletes every item and widget of a layout, so a view can draw itself again from its model.
void clear(QLayout* layout);
// Opens a link that a detail screen shows (http and https only). Tests replace the opener.
void openLink(const QUrl& url);
void setLinkOpener(std::function<void(const QUrl&)> opener);

} // namespace DetailWidgets
