#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QVariant>

class QAction;

namespace ui {

// A single-line text input on a soft fill with a clear button, shown while there is text.
// It draws its fill itself and carries its own clear button: a style sheet re-polishes the field
// through Qt's style-sheet style and Qt's clear button loads the desktop style's icon, which
// together cost a screen tens of milliseconds the first time it builds a field.
class TextField : public QLineEdit {
    Q_OBJECT
public:
    explicit TextField(const QString& placeholder = {}, QWidget* parent = nullptr);
    // Leading and trailing white space removed.
    QString trimmedText() const { return text().trimmed(); }
    // The clear button; it empties the field as an edit (textEdited with an empty text).
    QAction* clearAction() const { return clearAction_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QAction* clearAction_;
};

// A choice among titled values.
class Picker : public QComboBox {
    Q_OBJECT
public:
    explicit Picker(QWidget* parent = nullptr);
    void addOption(const QString& title, const QVariant& value) { addItem(title, value); }
    QVariant selectedValue() const { return currentData(); }
    // Selects the option holding `value`; false when there is none.
    bool selectValue(const QVariant& value);
};

// A horizontal slider over a real range, in the accent colour.
class Slider : public QSlider {
    Q_OBJECT
public:
    explicit Slider(QWidget* parent = nullptr);
    void setRange(double minimum, double maximum);
    double doubleValue() const;
    void setDoubleValue(double value);

signals:
    void doubleValueChanged(double value);

private:
    double min_ = 0, max_ = 1;
    static constexpr int steps = 10000;
};

} // namespace ui
