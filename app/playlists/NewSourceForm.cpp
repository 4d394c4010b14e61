/*
 * Builds the frame that the add forms share and ties it to a SubscribeSession. The constructor
 * sets up the title, Cancel and an empty form, and hooks the session's callbacks to this object;
 * subclasses then add their fields, the colour section and the subscribe section. A press on
 * Subscribe reaches the subclass only while the session is idle, and the session's state comes
 * back through showState to the button. Cancel and the session's own dismiss request end in the
 * same one-time close.
 */
#include "app/playlists/NewSourceForm.h"

#include "app/ui/PaletteColors.h"
#include "app/ui/PaletteView.h"
#include "platform/color/Color.h"
#include "platform/errors/ErrorHandle.h"
#include "platform/text/Strings.h"
#include "platform/ui/controls/Buttons.h"
#include "platform/ui/controls/Fields.h"
#include "platform/ui/controls/FormView.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/theme/Font.h"

#include <QRandomGenerator>
#include <QVBoxLayout>

NewSourceForm::NewSourceForm(const QString& title, M3U::Manager& manager, QWidget* parent)
    : ui::ViewController(parent), manager_(manager), form_(new ui::FormView(this))
{
    setTitle(title);
    navigationItem()->setLargeTitleDisplayMode(ui::NavigationItem::LargeTitleDisplayMode::Never);
    navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::withTitle(tr("Cancel"), [this] { cancel(); }));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form_);
    session_->stateChanged = [this](SubscribeState state) { showState(state); };
    session_->dismiss = [this] { cancel(); };
}

NewSourceForm::~NewSourceForm()
{
    // A subscription under way may still hold the session, whose callbacks point at this form, so
    // the link is cut before the form goes.
    session_->detach();
}

ui::NavigationController* NewSourceForm::inNavigationStack(NewSourceForm* form)
{
    auto* navigation = new ui::NavigationController(form);
    navigation->setPrefersLargeTitles(false);
    return navigation;
}

void NewSourceForm::cancel()
{
    // Only the first close counts: a second would dismiss the screen below the form.
    if (closing_)
        return;
    closing_ = true;
    session_->dismiss = {};
    // A form wrapped by inNavigationStack has to take its whole stack down; a form shown bare
    // dismisses itself.
    if (ui::NavigationController* navigation = navigationController())
        navigation->dismiss(true);
    else
        dismiss(true);
}

void NewSourceForm::setSelectedColor(const QColor& color)
{
    selectedColor_ = color;
    // The grid reads the colour through the callback given in addColorSection, so a change needs a
    // repaint to show. Before that call there is no grid.
    if (palette_)
        palette_->update();
}

QColor NewSourceForm::randomPaletteColor()
{
    const QList<QColor>& colors = PaletteColors::paletteColors();
    if (colors.isEmpty())
        return platform::color::Color::fromHex(0xF44A4A).toQColor();
    // bounded leaves out its upper limit: with 20 colours the index runs from 0 to 19.
    return colors.at(int(QRandomGenerator::global()->bounded(qsizetype(colors.size()))));
}

qint64 NewSourceForm::colorValue(const QColor& color)
{
    return platform::color::hexValue(color).value_or(0);
}

QString NewSourceForm::failureTitle()
{
    return platform::text::localized("New Playlist Failed");
}

void NewSourceForm::reportFailure(const QString& message)
{
    platform::Utility::handle(failureTitle(), message, platform::ErrorPolicy::alert());
}

void NewSourceForm::reportFailure(const std::exception_ptr& error)
{
    reportFailure(platform::ErrorHandle::describe(error));
}

ui::TextField* NewSourceForm::makeField(const QString& placeholder)
{
    auto* field = new ui::TextField(placeholder);
    field->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    return field;
}

void NewSourceForm::addColorSection()
{
    ui::FormSection* section = form_->addSection();
    section->setPlain(true);
    palette_ = new PaletteView(
        44, 48, PaletteColors::paletteColors(), [this] { return selectedColor_; },
        [this](const QColor& color) { setSelectedColor(color); });
    section->addRow(palette_);
}

void NewSourceForm::addSubscribeSection()
{
    ui::FormSection* section = form_->addSection();
    section->setPlain(true);
    subscribeButton_ = new ui::PillButton(tr("Subscribe"));
    subscribeButton_->setShape(ui::PillButton::Shape::RoundedRect);
    subscribeButton_->setCornerRadius(15);
    QFont font = ui::Font::preferred(ui::TextStyle::Body);
    font.setWeight(QFont::DemiBold);
    subscribeButton_->setFont(font);
    // Text height plus 24: a font 20 pixels high gives a button at least 44 high.
    subscribeButton_->setMinimumHeight(QFontMetrics(font).height() + 2 * 5 + 14);
    subscribeButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A loading button ignores presses: a press while a subscription starts does nothing.
    connect(subscribeButton_, &QAbstractButton::clicked, this, [this] {
        // After a failed attempt the state is back at idle, so the same form can be submitted
        // again.
        if (session_->state == SubscribeState::idle)
            subscribe();
    });
    section->addRow(subscribeButton_);
}

void NewSourceForm::showState(SubscribeState state)
{
    // The button is null until the subclass has called addSubscribeSection.
    if (subscribeButton_)
        subscribeButton_->setLoading(state == SubscribeState::starting);
}
