/*
 * Shows the empty-playlists message with a button whose menu offers four ways to add one. A menu
 * item calls choose, which asks the presenter for a form and follows its lifetime through
 * presented_ and sheetType_. While a form is alive further choices are ignored, and its
 * destruction resets the type. Colours are set in restyle, which runs once at construction and
 * again on each theme change.
 */
#include "app/ui/SubscribePromptView.h"

#include "platform/ui/controls/Buttons.h"
#include "platform/ui/core/ViewController.h"
#include "platform/ui/menu/MenuView.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

// The range check must match the enum's values, since a cast alone would accept any integer: 3
// gives newPlaylistFromStalker, 4 gives nothing.
std::optional<SubscribePromptView::SheetType> SubscribePromptView::sheetTypeFromRaw(int rawValue)
{
    if (rawValue < 0 || rawValue > 3)
        return std::nullopt;
    return SheetType(rawValue);
}

SubscribePromptView::SubscribePromptView(Look look, FormPresenter presenter, QWidget* parent)
    : QWidget(parent), look_(look), presenter_(std::move(presenter)), title_(new QLabel(tr("No Playlists"), this)),
      message_(new QLabel(tr("Mirelo app does not provide any sources of TV channels! You need to add the playlist from your IPTV provider."), this)),
      button_(new ui::PillButton(tr("Subscribe"), this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 0, 40, 0);
    column->setSpacing(20);
    column->addStretch();
    column->addWidget(title_, 0, Qt::AlignHCenter);
    column->addWidget(message_);
    // As wide as the column allows, up to the maximum, centred.
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    // The button takes 1000 of 1002 stretch parts, so it gets nearly the full width. Once it
    // reaches a maximum width, the two equal stretches share what is left and keep it centred.
    buttonRow->addWidget(button_, 1000);
    buttonRow->addStretch(1);
    column->addLayout(buttonRow);
    column->addStretch();

    QFont titleFont = ui::Font::preferred(ui::TextStyle::Title1);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    title_->setTextFormat(Qt::PlainText);
    message_->setTextFormat(Qt::PlainText);
    message_->setFont(ui::Font::preferred(ui::TextStyle::Body));
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignHCenter);

    QFont buttonFont = ui::Font::preferred(ui::TextStyle::Body);
    buttonFont.setBold(true);
    button_->setFont(buttonFont);
    button_->setShape(ui::PillButton::Shape::RoundedRect);
    button_->setCornerRadius(look_.buttonRadius);
    button_->setFill(ui::PillButton::Fill::Filled);
    // Measured from the font set just above, so it must come after setFont. A text height of 20
    // gives 20 + 28 = 48.
    button_->setMinimumHeight(button_->fontMetrics().height() + 2 * 14);
    button_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (look_.maximumButtonWidth)
        button_->setMaximumWidth(*look_.maximumButtonWidth);
    // A tap opens the menu at once: the button has no action of its own.
    connect(button_, &QAbstractButton::clicked, this, [this] {
        ui::MenuView::popup(menu(), button_->mapToGlobal(QPoint(0, button_->height())), this);
    });

    // The signal reports only later changes, so the first colours need a direct call.
    restyle();
    connect(&ui::Theme::shared(), &ui::Theme::changed, this, &SubscribePromptView::restyle);
}

void SubscribePromptView::restyle()
{
    const QColor secondary = ui::Theme::shared().palette().secondaryLabel;
    QColor faded = secondary;
    // Scales the palette's own alpha: 0.6 with a title opacity of 0.5 gives 0.3. Starting from the
    // theme colour each time keeps repeated theme changes from fading the title further.
    faded.setAlphaF(secondary.alphaF() * look_.titleOpacity);
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::WindowText, faded);
    title_->setPalette(titlePalette);
    QPalette messagePalette = message_->palette();
    messagePalette.setColor(QPalette::WindowText, secondary);
    message_->setPalette(messagePalette);
    button_->setTint(ui::Theme::shared().accentColor());
}

ui::Menu SubscribePromptView::menu()
{
    // The handlers may run after the view is gone, so they hold a guarded pointer and then do
    // nothing.
    QPointer<SubscribePromptView> self(this);
    auto item = [self](const QString& title, const QString& symbol, SheetType type) {
        return ui::MenuElement(ui::MenuAction{title, {}, symbol, {}, false, false, false, ui::MenuAction::State::Off, [self, type] {
            if (self)
                self->choose(type);
        }});
    };
    ui::Menu menu;
    menu.children = {
        item(tr("New Playlist from URL"), QStringLiteral("plus"), SheetType::newPlaylistFromURL),
        item(tr("New Playlist from File"), QStringLiteral("doc.badge.plus"), SheetType::newPlaylistFromFile),
        item(tr("New Xtream Codes"), QStringLiteral("xmark"), SheetType::newPlaylistFromXtream),
        item(tr("New Stalker Portal"), QStringLiteral("point.bottomleft.forward.to.point.topright.scurvepath.fill"),
             SheetType::newPlaylistFromStalker),
    };
    return menu;
}

// Does nothing while an earlier form is alive, without a presenter, or when the view has no view
// controller to present from.
void SubscribePromptView::choose(SheetType type)
{
    if (presented_ || !presenter_)
        return;
    ui::ViewController* from = ui::ViewController::of(this);
    if (!from)
        return;
    // The type is set before the presenter runs, so it is already readable during the
    // presentation. If no form comes back it is reset, and listeners get a second signal.
    setSheetType(type);
    ui::ViewController* form = presenter_(type, from);
    if (!form) {
        setSheetType(std::nullopt);
        return;
    }
    // A guarded pointer, which Qt clears before the form emits destroyed. By the time the type
    // returns to none, a new form can be chosen.
    presented_ = form;
    // The presentation deletes the form once it is dismissed.
    connect(form, &QObject::destroyed, this, [this] { setSheetType(std::nullopt); });
}

void SubscribePromptView::setSheetType(std::optional<SheetType> type)
{
    // Signals only real changes, so a repeated reset stays silent.
    if (sheetType_ == type)
        return;
    sheetType_ = type;
    emit sheetTypeChanged();
}
