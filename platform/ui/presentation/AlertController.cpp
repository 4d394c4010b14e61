#include "platform/ui/presentation/AlertController.h"

#include "platform/text/SharedText.h"
#include "platform/ui/controls/Fields.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

AlertController::AlertController(const QString& title, const std::optional<QString>& message, Style style, QWidget* parent)
    : ViewController(parent), style_(style), titleLabel_(new QLabel(this)), messageLabel_(new QLabel(this))
{
    setModalPresentationStyle(style == Style::Alert ? PresentationStyle::Alert : PresentationStyle::Sheet);
    // An action sheet is as tall as its actions, capped by the window.
    setSheetDetents({SheetDetent::content()});
    setModalInPresentation(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 18, 16, 10);
    layout->setSpacing(6);
    for (QLabel* label : {titleLabel_, messageLabel_}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(label);
    }
    titleLabel_->setFont(Font::preferred(TextStyle::Headline));
    titleLabel_->setText(title);
    titleLabel_->setVisible(!title.isEmpty());
    messageLabel_->setFont(Font::preferred(TextStyle::Footnote));
    messageLabel_->setText(message.value_or(QString()));
    messageLabel_->setVisible(message.has_value());
    setThemedRole(titleLabel_, QPalette::WindowText, &Palette::label);
    setThemedRole(messageLabel_, QPalette::WindowText, &Palette::label);
    fieldsLayout_ = new QVBoxLayout;
    fieldsLayout_->setSpacing(6);
    layout->addLayout(fieldsLayout_);
    layout->addSpacing(8);
    buttonsLayout_ = new QVBoxLayout;
    buttonsLayout_->setSpacing(2);
    layout->addLayout(buttonsLayout_);
}

QString AlertController::alertTitle() const { return titleLabel_->text(); }

std::optional<QString> AlertController::message() const
{
    if (messageLabel_->isHidden())
        return std::nullopt;
    return messageLabel_->text();
}

void AlertController::addAction(Action action)
{
    // The caller's own "Cancel" takes the place of the one given for a lone destructive action.
    if (action.role == Action::Role::Cancel && automaticCancel_) {
        automaticCancel_ = false;
        delete buttons_.takeLast();
        actions_.removeLast();
    }
    const int index = automaticCancel_ ? int(actions_.size()) - 1 : int(actions_.size());
    actions_.insert(index, action);
    QPushButton* button = makeButton(action);
    buttons_.insert(index, button);
    buttonsLayout_->insertWidget(index, button);
    if (action.role == Action::Role::Default && indexOfRole(Action::Role::Default) == index)
        button->setDefault(true);
    if (action.role == Action::Role::Destructive && indexOfRole(Action::Role::Cancel) < 0) {
        const Action cancelling{platform::text::SharedText::cancel(), Action::Role::Cancel, {}};
        actions_.append(cancelling);
        QPushButton* cancelButton = makeButton(cancelling);
        buttons_.append(cancelButton);
        buttonsLayout_->addWidget(cancelButton);
        automaticCancel_ = true;
    }
}

QPushButton* AlertController::makeButton(const Action& action)
{
    auto* button = new QPushButton(action.title, this);
    button->setFlat(true);
    button->setEnabled(action.enabled);
    button->setCursor(Qt::PointingHandCursor);
    QFont font = Font::preferred(TextStyle::Body);
    if (action.role == Action::Role::Cancel)
        font.setWeight(QFont::DemiBold);
    button->setFont(font);
    const QColor color = action.role == Action::Role::Destructive ? Theme::shared().palette().destructive
                                                                  : Theme::shared().accentColor();
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 10px; color: %1; background: transparent; }"
                                         "QPushButton:hover { background: %2; border-radius: 8px; }")
                              .arg(color.name(QColor::HexArgb), Theme::shared().palette().fill.name(QColor::HexArgb)));
    connect(button, &QPushButton::clicked, this, [this, button] { trigger(indexOfButton(button)); });
    return button;
}

int AlertController::indexOfRole(Action::Role role) const
{
    for (int i = 0; i < actions_.size(); ++i)
        if (actions_.at(i).role == role)
            return i;
    return -1;
}

QLineEdit* AlertController::addTextField(const std::function<void(QLineEdit*)>& configure)
{
    auto* field = new TextField({}, this);
    if (configure)
        configure(field);
    fields_.append(field);
    fieldsLayout_->addWidget(field);
    if (fields_.size() == 1)
        field->setFocus();
    return field;
}

void AlertController::trigger(int actionIndex)
{
    if (triggered_ || actionIndex < 0 || actionIndex >= actions_.size() || !actions_.at(actionIndex).enabled)
        return;
    triggered_ = true;
    auto handler = actions_.at(actionIndex).handler;
    // Read the fields before the alert goes: handlers look at what was typed.
    if (presentingViewController())
        dismiss(true, std::move(handler));
    else if (handler)
        handler();
}

QSize AlertController::sizeHint() const
{
    const int h = layout()->hasHeightForWidth() ? layout()->heightForWidth(270) : layout()->sizeHint().height();
    return QSize(270, h);
}

void AlertController::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::shared().palette().secondaryGroupedBackground);
    p.drawRoundedRect(QRectF(rect()), 14, 14);
}

void AlertController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // What is typed goes to the first field: focus asked for while the alert was hidden is lost.
    if (!fields_.isEmpty())
        fields_.first()->setFocus(Qt::PopupFocusReason);
}

void AlertController::cancel()
{
    if (const int index = indexOfRole(Action::Role::Cancel); index >= 0)
        return trigger(index);
    // A lone "OK" is what Escape means; a lone destructive action never is.
    if (actions_.size() == 1 && actions_.front().role == Action::Role::Default)
        return trigger(0);
    if (triggered_)
        return;
    triggered_ = true;
    if (presentingViewController())
        dismiss(true);
}

void AlertController::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        cancel();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The default action; where the only choices are destructive, Return keeps everything.
        if (const int index = indexOfRole(Action::Role::Default); index >= 0 && actions_.at(index).enabled)
            trigger(index);
        else if (indexOfRole(Action::Role::Default) < 0)
            cancel();
        event->accept();
        return;
    default:
        ViewController::keyPressEvent(event);
    }
}

bool KitAlertPresenter::presentAlert(const QString& title, const std::optional<QString>& message)
{
    ViewController* top = ViewController::topMost();
    if (!top)
        return false;
    auto* alert = new AlertController(title, message);
    alert->addAction({QObject::tr("OK"), AlertController::Action::Role::Default, {}});
    top->present(alert, true);
    return true;
}

void KitAlertPresenter::install()
{
    static KitAlertPresenter presenter;
    platform::AlertPresenter::install(&presenter);
}

} // namespace ui
