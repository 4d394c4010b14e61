#include "app/vod/XTCEpisodeView.h"

#include "app/vod/PosterArtwork.h"
#include "app/vod/SeasonRow.h"
#include "app/vod/XTCEpisodeInfoView.h"
#include "app/vod/XTCSeasonsView.h"
#include "app/vod/XTCVodFacts.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace {
constexpr qreal stillSpacing = 8;
} // namespace

qreal XTCEpisodeView::posterHeight()
{
    return SeasonRow::episodeWidth * 9 / 16;
}

qreal XTCEpisodeView::height()
{
    return posterHeight() + stillSpacing + XTCSeasonsView::footerHeight;
}

XTCEpisodeView::XTCEpisodeView(QWidget* parent)
    : ui::CollectionViewCell(parent), artwork_(new PosterArtwork(PosterArtwork::Placeholder::Show, {2, QPointF(0, 1)}, this)),
      code_(new QLabel(this)), title_(new QLabel(this)), details_(new QToolButton(this))
{
    connect(artwork_, &PosterArtwork::changed, this, qOverload<>(&QWidget::update));
    code_->setTextFormat(Qt::PlainText);
    QFont codeFont = ui::Font::preferred(ui::TextStyle::Footnote);
    codeFont.setWeight(QFont::Medium);
    code_->setFont(codeFont);
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(ui::Font::system(SeasonRow::subtitleFontSize));
    title_->setWordWrap(true);
    title_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    details_->setText(tr("Details"));
    details_->setAutoRaise(true);
    details_->setCursor(Qt::PointingHandCursor);
    details_->setFont(ui::Font::preferred(ui::TextStyle::Footnote));
    details_->setStyleSheet(QStringLiteral("QToolButton { color: #0A84FF; border: none; padding: 0; }"));
    connect(details_, &QToolButton::clicked, this, &XTCEpisodeView::showDetails);
}

void XTCEpisodeView::configure(const XTC::Episode& episode, std::function<void(const XTC::Episode&)> action)
{
    episode_ = episode;
    action_ = std::move(action);
    code_->setText(XTCVodFacts::episodeCode(episode));
    QPalette tertiary = code_->palette();
    tertiary.setColor(QPalette::WindowText, ui::Theme::shared().palette().tertiaryLabel);
    code_->setPalette(tertiary);
    // At most two lines: the label is two lines high and the text is cut to fit them.
    const QFontMetrics metrics(title_->font());
    const int lineWidth = int(SeasonRow::episodeWidth) - 4;
    QString shown = episode.title;
    const QRect bounds = metrics.boundingRect(QRect(0, 0, lineWidth, 1000), Qt::TextWordWrap, shown);
    if (bounds.height() > 2 * metrics.lineSpacing())
        shown = metrics.elidedText(shown, Qt::ElideRight, lineWidth * 2 - metrics.averageCharWidth() * 4);
    title_->setText(shown);
    artwork_->show(XTCVodFacts::episodePlaceholderName(episode), episode.info.movieImage,
                   (QSizeF(340, 192) * devicePixelRatioF()).toSize());
    update();
}

QString XTCEpisodeView::codeText() const
{
    return code_->text();
}

QString XTCEpisodeView::titleText() const
{
    return title_->text();
}

QRectF XTCEpisodeView::posterRect() const
{
    return QRectF(0, 0, width(), posterHeight());
}

void XTCEpisodeView::resizeEvent(QResizeEvent* event)
{
    ui::CollectionViewCell::resizeEvent(event);
    const int top = int(std::ceil(posterHeight() + stillSpacing));
    const QFontMetrics codeMetrics(code_->font());
    const QFontMetrics titleMetrics(title_->font());
    code_->setGeometry(2, top, width() - 4, codeMetrics.height());
    title_->setGeometry(2, code_->geometry().bottom() + 1, width() - 4, 2 * titleMetrics.lineSpacing());
    const QSize detailsSize = details_->sizeHint();
    details_->setGeometry(2, title_->geometry().bottom() + 4, detailsSize.width(), detailsSize.height());
}

void XTCEpisodeView::paintEvent(QPaintEvent* event)
{
    {
        QPainter p(this);
        artwork_->paint(p, posterRect(), devicePixelRatioF());
    }
    ui::CollectionViewCell::paintEvent(event);
}

void XTCEpisodeView::showDetails()
{
    ui::ViewController* from = ui::ViewController::of(this);
    if (!from)
        from = ui::ViewController::topMost();
    if (!from)
        return;
    auto* sheet = new ui::NavigationController(new XTCEpisodeInfoView(episode_));
    sheet->setModalPresentationStyle(ui::PresentationStyle::Sheet);
    sheet->setSheetDetents({ui::SheetDetent{0.999}});
    from->present(sheet, true);
}

void XTCEpisodeView::prepareForReuse()
{
    artwork_->reset();
    action_ = {};
}
