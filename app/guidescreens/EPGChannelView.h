#pragma once

#include "app/guidescreens/EPGChannelPair.h"

#include "app/guide/records/EPGProgramInfo.h"

#include "platform/ui/collection/CollectionViewCell.h"

#include <QUrl>

#include <optional>

namespace ui {
class ImageLoader;
class RemoteImageView;
}

// One row of the guide's channel list: the logo (or the numbered tile), the channel's name, the
// programme on now with its progress, painted from the values the list hands over.
class EPGChannelView : public ui::CollectionViewCell {
    Q_OBJECT
public:
    static constexpr int rowHeight = 60;
    static constexpr int tileSide = 42;

    explicit EPGChannelView(ui::ImageLoader* images = nullptr, QWidget* parent = nullptr);

    // `index` is the row's place in the shown list; `program` the programme on now once read.
    void configure(int index, const EPGChannelPair& pair, const std::optional<EPG::ProgramInfo>& program);
    void prepareForReuse() override;

    // What the row shows, as painted.
    QString titleText() const;
    QString programText() const;
    // Seconds since the programme's start, within [0, duration]; 0 without a programme.
    double progressValue() const;
    // The logo's address: the playlist logo when paired, else the guide icon; http(s) only.
    static std::optional<QUrl> logoURL(const EPGChannelPair& pair);
    // Whether the numbered tile shows in place of a logo.
    static bool showsNumberTile(const EPGChannelPair& pair);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF tileRect() const;

    int index_ = 0;
    std::optional<EPGChannelPair> pair_;
    std::optional<EPG::ProgramInfo> program_;
    ui::RemoteImageView* logo_;
};
