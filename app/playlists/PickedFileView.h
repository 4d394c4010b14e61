#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

class QToolButton;

// One picked file of the new playlist form: its name and a button that takes it off the list.
class PickedFileView : public QWidget {
    Q_OBJECT
public:
    PickedFileView(QUrl url, std::function<void()> action, QWidget* parent = nullptr);

    const QUrl& url() const { return url_; }
    QToolButton* removeButton() const { return remove_; }
    bool isHovering() const { return hovering_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setHovering(bool hovering);

    QUrl url_;
    QToolButton* remove_;
    bool hovering_ = false;
};
