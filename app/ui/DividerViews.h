#pragma once

#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;

// A title (or a title button) centred between two thin rules, 80 points in from the edges, for
// keyboard-driven screens: a control that takes the focus turns dark, and back to the tertiary
// label colour when it leaves.
namespace divider {
// Recolours a button's title and symbol; a button without a symbol keeps none.
void applyDividerColor(QToolButton* button, const QColor& color);
QColor restingColor();
QColor focusedColor();
} // namespace divider

class DividerButton : public QWidget {
    Q_OBJECT
public:
    explicit DividerButton(QWidget* parent = nullptr);
    QToolButton* titleButton() const { return titleButton_; }
    // The title, with the symbol after it ("chevron.down" when none is given).
    void configure(const QString& title, const std::optional<QString>& image = std::nullopt);
    void applyColor(const QColor& color);
    QString symbolName() const { return symbol_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* titleButton_;
    QString symbol_;
};

class DividerLabel : public QWidget {
    Q_OBJECT
public:
    explicit DividerLabel(QWidget* parent = nullptr);
    QLabel* titleLabel() const { return titleLabel_; }

private:
    QLabel* titleLabel_;
};

// A row of buttons made from items; a button taking the keyboard focus turns dark.
class DividerToolbar : public QWidget {
    Q_OBJECT
public:
    struct Item {
        int tag = 0;
        QString title;
        std::optional<QString> image;
        std::function<void()> action;
    };
    enum class Distribution { fill, fillEqually };

    explicit DividerToolbar(QWidget* parent = nullptr);
    const QList<Item>& items() const { return items_; }
    void setItems(const QList<Item>& items);
    const QList<QToolButton*>& buttons() const { return buttons_; }
    Distribution distribution() const { return distribution_; }
    void setDistribution(Distribution distribution);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    QList<Item> items_;
    QList<QToolButton*> buttons_;
    Distribution distribution_ = Distribution::fill;
    QBoxLayout* row_;
};
