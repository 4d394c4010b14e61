#pragma once

#include <functional>

#include <QCache>
#include <QStaticText>
#include <QStyledItemDelegate>

class ChannelLogoCache;

// Paints one row of the channel list from the model's values: a group header, or a channel as
// its number (left blank on the playing row, where the list lays its bars), title, favourite
// star and logo (a grey spinner until the logo is there). Nothing here animates.
class M3UChannelView : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 25;
    static constexpr int rowInset = 4; // above and below
    static constexpr int sideMargin = 16;
    static constexpr int numberFontSize = 18;
    static constexpr int logoMaxWidth = 60;

    explicit M3UChannelView(ChannelLogoCache* logos, QObject* parent = nullptr);

    static QFont rowFont();
    // Where the number of a row lies, in the row's rectangle (the bars are centred over it).
    static QRect numberRect(const QRect& row);

    // The opacity of a row's number: none on the playing row, whose bars stand there instead;
    // the list cross-fades the two when the playing channel changes.
    std::function<qreal(const QModelIndex&)> numberOpacity;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintHeader(QPainter& painter, const QRect& rect, const QString& text) const;
    void paintChannel(QPainter& painter, const QRect& rect, const QModelIndex& index) const;
    // A single line of the row font, vertically centred in `area`, elided to its width if asked.
    void drawRowText(QPainter& painter, const QRect& area, const QString& text, bool elide) const;
    ChannelLogoCache* logos_;
    // Row texts as laid out, by width and text: a few screens of rows.
    mutable QCache<QString, QStaticText> rowTexts_{512};
};
