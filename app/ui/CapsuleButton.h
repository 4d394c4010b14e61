#pragma once

#include <QColor>
#include <QPushButton>

#include <optional>

// A small value button of an information page: its label on a grey capsule (CapsuleButtonStyle),
// dimmed while pressed. The label is plain text, in the given colour or the text colour.
class CapsuleButton : public QPushButton {
    Q_OBJECT
public:
    explicit CapsuleButton(const QString& text, QWidget* parent = nullptr);
    void setTextColor(std::optional<QColor> color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> textColor_;
};
