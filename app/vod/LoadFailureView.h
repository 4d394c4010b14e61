#pragma once

#include <QWidget>

class QLabel;

namespace ui {
class PillButton;
}

// What a catalogue or detail screen shows where a portal load failed: a short message and
// "Retry", instead of a spinner that never ends or an empty page that says nothing.
class LoadFailureView : public QWidget {
    Q_OBJECT
public:
    explicit LoadFailureView(QString message, QWidget* parent = nullptr);
    QString message() const;
    // Over a picture the message needs a colour of its own instead of the secondary label.
    void setMessageColor(const QColor& color);
    ui::PillButton* retryButton() const { return retry_; }

signals:
    void retryRequested();

private:
    QLabel* message_;
    ui::PillButton* retry_;
};
