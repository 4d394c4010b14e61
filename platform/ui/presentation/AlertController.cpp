#include "platform/ui/presentation/AlertController.h"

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
    const Palette& palette = Theme::shared().palette();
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
    QPalette p = messageLabel_->palette();
    p.setColor(QPalette::WindowText, palette.label);
    titleLabel_->setPalette(p);
    messageLabel_->setPalette(p);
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
    const int index = actions_.size();
    actions_.append(action);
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
    connect(button, &QPushButton::clicked, this, [this, index] { trigger(index); });
    buttons_.append(button);
    buttonsLayout_->addWidget(button);
    if (action.role != Action::Role::Cancel && buttons_.size() == 1)
        button->setDefault(true);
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

void AlertController::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        for (int i = 0; i < actions_.size(); ++i)
            if (actions_.at(i).role == Action::Role::Cancel) {
                trigger(i);
                event->accept();
                return;
            }
        // A lone "OK" is what Escape means; a lone "Delete" is not: Escape closes that alert
        // without deleting anything.
        if (actions_.size() == 1 && actions_.front().role != Action::Role::Destructive) {
            trigger(0);
            event->accept();
            return;
        }
        if (actions_.size() == 1 && presentingViewController() && !triggered_) {
            triggered_ = true;
            dismiss(true);
            event->accept();
            return;
        }
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        for (int i = 0; i < actions_.size(); ++i)
            if (actions_.at(i).role != Action::Role::Cancel && actions_.at(i).role != Action::Role::Destructive) {
                trigger(i);
                event->accept();
                return;
            }
    }
    ViewController::keyPressEvent(event);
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
