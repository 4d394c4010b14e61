#pragma once

#include <QAbstractButton>
#include <QUrl>

// A small round button that puts one URL on the clipboard (as a URL, whole, whatever the text
// beside it hides) and confirms with a check mark for 1.5 seconds; clicks meanwhile are ignored.
class URLCopyButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(qreal checkOpacity READ checkOpacity WRITE setCheckOpacity)
public:
    explicit URLCopyButton(QUrl url, QWidget* parent = nullptr);

    static constexpr int confirmationMs = 1500;

    const QUrl& url() const { return url_; }
    bool isCopied() const { return copied_; }
    qreal checkOpacity() const { return checkOpacity_; }
    void setCheckOpacity(qreal opacity);

    QSize sizeHint() const override;

signals:
    void copiedChanged(bool copied);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void copy();
    void setCopied(bool copied);

    QUrl url_;
    bool copied_ = false;
    qreal checkOpacity_ = 0;
};
