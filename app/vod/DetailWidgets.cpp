#include "app/vod/DetailWidgets.h"

#include "app/ui/AgeView.h"
#include "app/ui/GenresView.h"
#include "app/ui/RatingView.h"
#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/theme/Font.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QToolButton>
#include <QUrl>

namespace DetailWidgets {

namespace {

std::function<void(const QUrl&)>& linkOpener()
{
    static std::function<void(const QUrl&)> opener;
    return opener;
}

void setForeground(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

} // namespace

QLabel* plainLabel(const QString& text, ui::TextStyle style, bool bold, QColor color)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    QFont font = ui::Font::preferred(style);
    if (bold)
        font.setBold(true);
    label->setFont(font);
    if (color.isValid())
        setForeground(label, color);
    return label;
}

QLayout* ageAndGenres(const std::optional<QString>& age, const QStringList& genres)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    if (age && !age->isEmpty())
        row->addWidget(new AgeView(*age));
    auto* genresView = new GenresView(genres);
    setForeground(genresView, Qt::white);
    row->addWidget(genresView);
    row->addStretch();
    return row;
}

RatingView* stars(double rating)
{
    auto* view = new RatingView(5, [rating] { return rating; }, [](double) {});
    setForeground(view, QColor(0xFF, 0xCC, 0x00));
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}

QWidget* linkRow(const QUrl& url)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    // A button reads "&" as a shortcut mark: doubled, a query's "&" shows as it is.
    button->setText(url.toString().replace(QLatin1Char('&'), QStringLiteral("&&")));
    button->setFont(ui::Font::preferred(ui::TextStyle::Footnote));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { color: gray; border: none; padding: 0; }"));
    QObject::connect(button, &QToolButton::clicked, button, [url] { openLink(url); });
    layout->addWidget(button);
    layout->addStretch();
    return row;
}

QAbstractButton* playButton()
{
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(QObject::tr("Play"));
    button->setIconSize(QSize(60, 60));
    if (auto symbol = ui::SymbolImage::named(QStringLiteral("play.circle.fill")))
        button->setIcon(QIcon(symbol->withTint(QColor(255, 255, 255, 230)).pixmap(60, 2.0)));
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    return button;
}

void clear(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Out of the view at once; deleted later, as it may be the button whose click got here.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clear(inner);
        }
        delete item;
    }
}

void openLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return;
    if (linkOpener())
        linkOpener()(url);
    else
        QDesktopServices::openUrl(url);
}

void setLinkOpener(std::function<void(const QUrl&)> opener)
{
    linkOpener() = std::move(opener);
}

} // namespace DetailWidgets
