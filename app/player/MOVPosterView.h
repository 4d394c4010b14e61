#pragma once

#include "Orvane/player/MOV.h"

#include <QWidget>

namespace ui {
class RemoteImageView;
}

// A film's picture in the strip: its artwork fitted on black in a 16:9 frame with rounded corners,
// bordered in the dark appearance and lifted by a shadow in the light one.
class MOVPosterView : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 170;
    static constexpr qreal height = width * 9.0 / 16.0;

    explicit MOVPosterView(const orvane::MOV& mov, QWidget* parent = nullptr);
    ui::RemoteImageView* imageView() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ui::RemoteImageView* image_;
    QWidget* border_;
};
