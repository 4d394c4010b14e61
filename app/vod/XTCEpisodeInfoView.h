#pragma once

#include "app/xtream/XTCEpisode.h"
#include "platform/ui/core/ViewController.h"
#include "platform/ui/images/RemoteImageView.h"

// An episode's still at 16:9: the picture from its web address, a plain rectangle until then.
class XTCEpisodePoster : public ui::RemoteImageView {
    Q_OBJECT
public:
    explicit XTCEpisodePoster(const XTC::Episode& episode, QWidget* parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width * 9 / 16; }
};

// The sheet of one episode: its still, with the title, date and running time, stars and plot
// drawn over the lower part of it; "Done" closes it, as Esc does.
class XTCEpisodeInfoView : public ui::ViewController {
    Q_OBJECT
public:
    // How far the text block reaches up into the still.
    static constexpr int overlap = 100;

    explicit XTCEpisodeInfoView(XTC::Episode episode, QWidget* parent = nullptr);
    const XTC::Episode& episode() const { return episode_; }
    // What the text block shows, as drawn.
    QString runningTimeText() const;
    std::optional<double> stars() const;
    std::optional<QString> plotText() const;
    XTCEpisodePoster* poster() const { return poster_; }
    QWidget* textBlock() const { return text_; }

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void paintEvent(QPaintEvent* event) override;

private:
    XTC::Episode episode_;
    XTCEpisodePoster* poster_ = nullptr;
    QWidget* text_ = nullptr;
};
