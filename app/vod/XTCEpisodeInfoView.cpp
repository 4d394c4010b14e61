#include "app/vod/XTCEpisodeInfoView.h"

#include "app/ui/RatingView.h"
#include "app/vod/DetailWidgets.h"
#include "app/vod/PosterArtwork.h"
#include "app/vod/XTCVodFacts.h"
#include "platform/ui/drawing/Material.h"
#include "platform/ui/drawing/ShadowPainter.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/theme/Font.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The still with the text block laid over its lower part: the block starts `overlap` above the
// still's bottom edge, plus the spacing of 10.
class OverlapColumn : public QWidget {
public:
    OverlapColumn(QWidget* still, QWidget* text) : still_(still), text_(text)
    {
        still->setParent(this);
        text->setParent(this);
        text->raise();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return textTop(width) + text_->heightForWidth(width); }
    QSize sizeHint() const override { return {390, heightForWidth(390)}; }

protected:
    // The still casts a faint shadow all round: it lifts the still off the sheet where the text
    // does not cover it.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        ui::ShadowPainter::paint(p, QRectF(still_->geometry()), 0, {QColor(0, 0, 0, 84), 2, QPointF()});
    }
    void resizeEvent(QResizeEvent*) override
    {
        still_->setGeometry(0, 0, width(), still_->heightForWidth(width()));
        text_->setGeometry(0, textTop(width()), width(), text_->heightForWidth(width()));
    }

private:
    int textTop(int width) const { return std::max(0, still_->heightForWidth(width) - XTCEpisodeInfoView::overlap + 10); }
    QWidget* still_;
    QWidget* text_;
};

// A block whose height follows its width through its layout.
class TextBlock : public QWidget {
public:
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }
};

} // namespace

XTCEpisodePoster::XTCEpisodePoster(const XTC::Episode& episode, QWidget* parent) : ui::RemoteImageView(parent)
{
    setAnimates(true);
    setContentMode(ContentMode::AspectFill);
    if (const auto url = webImageURL(episode.info.movieImage))
        setUrl(*url);
}

XTCEpisodeInfoView::XTCEpisodeInfoView(XTC::Episode episode, QWidget* parent) : ui::ViewController(parent), episode_(std::move(episode))
{
    setTitle(episode_.title);
    setFocusPolicy(Qt::StrongFocus);
}

QString XTCEpisodeInfoView::runningTimeText() const
{
    return XTCVodFacts::episodeRunningTime(episode_.info.durationSecs).value_or(QString());
}

std::optional<double> XTCEpisodeInfoView::stars() const
{
    return XTCVodFacts::episodeStars(episode_.info.rating);
}

std::optional<QString> XTCEpisodeInfoView::plotText() const
{
    return episode_.info.plot ? std::optional<QString>(episode_.info.plot->trimmed()) : std::nullopt;
}

void XTCEpisodeInfoView::viewDidLoad()
{
    navigationItem()->setTitle(episode_.title);
    navigationItem()->setLargeTitleDisplayMode(ui::NavigationItem::LargeTitleDisplayMode::Never);
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::withTitle(tr("Done"), [this] { dismiss(true); }, this));

    poster_ = new XTCEpisodePoster(episode_);
    text_ = new TextBlock;
    auto* column = new QVBoxLayout(text_);
    column->setContentsMargins(10, 10, 10, 10);
    auto* title = DetailWidgets::plainLabel(episode_.title, ui::TextStyle::Headline);
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto* facts = new QHBoxLayout;
    facts->addStretch();
    if (episode_.info.releasedate)
        facts->addWidget(DetailWidgets::plainLabel(*episode_.info.releasedate, ui::TextStyle::Subheadline));
    if (const QString running = runningTimeText(); !running.isEmpty())
        facts->addWidget(DetailWidgets::plainLabel(running, ui::TextStyle::Subheadline));
    facts->addStretch();
    column->addLayout(facts);
    if (const auto rating = stars())
        column->addWidget(DetailWidgets::stars(*rating), 0, Qt::AlignHCenter);
    if (const auto plot = plotText()) {
        auto* divider = new QFrame;
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Plain);
        column->addWidget(divider);
        auto* text = DetailWidgets::plainLabel(*plot, ui::TextStyle::Body);
        text->setWordWrap(true);
        column->addWidget(text);
    }

    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(new OverlapColumn(poster_, text_));
    pageLayout->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    page->setAutoFillBackground(false);
    scroll->setWidget(page);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

void XTCEpisodeInfoView::viewDidAppear(bool)
{
    // Keys go to the sheet, so Esc closes it rather than the page below.
    setFocus(Qt::OtherFocusReason);
}

void XTCEpisodeInfoView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QPainterPath all;
    all.addRect(rect());
    ui::MaterialPainter::paint(p, all, ui::Material::Thick);
}
