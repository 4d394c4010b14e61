#pragma once

#include <QUrl>
#include <QWidget>

namespace ui {
class RemoteImageView;
}

// An 80-point round portrait: the picture when it loads, else a person symbol on the regular
// material; a faint shadow in the light appearance, a thin ring in the dark.
class PersonAvatarView : public QWidget {
    Q_OBJECT
public:
    explicit PersonAvatarView(const QUrl& url = {}, QWidget* parent = nullptr);
    static constexpr int side = 80;
    ui::RemoteImageView* imageView() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ui::RemoteImageView* image_;
};
