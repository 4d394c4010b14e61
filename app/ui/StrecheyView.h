#pragma once

#include <QCoroTask>
#include <QImage>
#include <QUrl>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace ui {
class RemoteImageView;
}

// The scrolling page of a detail screen: the header picture area with the subclass's header over
// its bottom, then the body on the page colour, then the footer.
class StrecheyView : public QWidget {
    Q_OBJECT
public:
    StrecheyView(QWidget* header, QWidget* body, QWidget* footer, const QUrl& sourceImageURL, QWidget* parent = nullptr);

    void setHeaderHeight(qreal height);
    // The header's top edge in the window: moves the picture and fades it and the header.
    void setMinY(qreal minY);
    // A downloaded header picture; cropped and blurred for the width off the GUI thread.
    void setImage(const QImage& image);
    QImage cropped() const { return cropped_; }
    QWidget* headerArea() const { return headerArea_; }

signals:
    void croppedReady();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class StrecheyHeaderArea;
    void recrop();
    QCoro::Task<> crop(QSize wanted);
    // The overlay follows the picture's fade.
    void applyFade();
    void paintHeader(QPainter& painter, const QRect& area) const;

    QWidget* headerArea_;
    QWidget* overlay_;
    ui::RemoteImageView* source_;
    qreal headerHeight_ = 0;
    qreal minY_ = 0;
    QImage image_;
    QImage cropped_;
    QSize croppedFor_;
    bool cropping_ = false; // one picture is made at a time
};
