#pragma once

#include "platform/errors/ErrorHandle.h"
#include "platform/ui/core/ViewController.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace ui {

// An alert or a confirmation dialog (action sheet) with plain-text title and message, buttons and
// optional text fields. Texts from portals and peers can hold markup: it is always shown as text.
// Every alert can be left without harm: one that offers a destructive action and no "Cancel" gets
// one. Return runs the default action (or cancels where there is none), Esc cancels.
class AlertController : public ViewController {
    Q_OBJECT
public:
    enum class Style { Alert, ActionSheet };
    struct Action {
        enum class Role { Default, Cancel, Destructive };
        QString title;
        Role role = Role::Default;
        std::function<void()> handler;
        bool enabled = true;
    };

    AlertController(const QString& title, const std::optional<QString>& message, Style style = Style::Alert,
                    QWidget* parent = nullptr);

    void addAction(Action action);
    // A text field; `configure` sets it up (placeholder, text, echo mode).
    QLineEdit* addTextField(const std::function<void(QLineEdit*)>& configure = {});
    QList<QLineEdit*> textFields() const { return fields_; }
    QList<Action> actions() const { return actions_; }
    QString alertTitle() const;
    std::optional<QString> message() const;

    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* messageLabel() const { return messageLabel_; }
    QList<QPushButton*> buttons() const { return buttons_; }
    // Dismisses, then runs the action's handler.
    void trigger(int actionIndex);

    QSize sizeHint() const override;

protected:
    void viewDidAppear(bool animated) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* makeButton(const Action& action);
    int indexOfButton(const QPushButton* button) const { return int(buttons_.indexOf(const_cast<QPushButton*>(button))); }
    int indexOfRole(Action::Role role) const;
    void cancel();

    Style style_;
    QLabel* titleLabel_;
    QLabel* messageLabel_;
    QVBoxLayout* fieldsLayout_;
    QVBoxLayout* buttonsLayout_;
    QList<Action> actions_;
    QList<QPushButton*> buttons_;
    QList<QLineEdit*> fields_;
    bool triggered_ = false;
    bool automaticCancel_ = false;
};

// The error policy's alert, shown over the top-most controller of the key window.
class KitAlertPresenter : public platform::AlertPresenter {
public:
    bool presentAlert(const QString& title, const std::optional<QString>& message) override;
    // Installs one process-wide presenter (the kit's), idempotent.
    static void install();
};

} // namespace ui
