#include "app/ui/MoreText.h"

#include "app/ui/FullTextView.h"
#include "platform/ui/core/ViewController.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QTextLayout>

namespace {
constexpr int maxLines = 3;

QFont overviewFont()
{
    QFont font = ui::Font::system(15);
    return font;
}

// The lines of the text at a width, at most three.
QList<QTextLine> linesOf(QTextLayout& layout, int width)
{
    QList<QTextLine> lines;
    layout.beginLayout();
    qreal y = 0;
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        lines.append(line);
    }
    layout.endLayout();
    return lines;
}
} // namespace

MoreText::MoreText(QString title, QString overview, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), text_(displayText(overview)), layout_(layoutFor(text_))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setVisible(layout_ != Layout::Nothing); // an empty overview takes no room
}

QString MoreText::displayText(const QString& overview)
{
    QString text = overview.trimmed();
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        out.append(text.at(i));
        if (text.at(i) == QLatin1Char('\n') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i; // the pair becomes one line feed; the search goes on after it
    }
    return out;
}

MoreText::Layout MoreText::layoutFor(const QString& text)
{
    if (text.isEmpty())
        return Layout::Nothing;
    // Counted as a reader counts them: a combining mark or an emoji sequence is one character.
    int characters = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() != -1)
        ++characters;
    return characters < expandableLength ? Layout::Plain : Layout::Expandable;
}

int MoreText::heightForWidth(int width) const
{
    if (layout_ == Layout::Nothing)
        return 0;
    QTextLayout layout(text_, overviewFont());
    qreal h = 0;
    for (const QTextLine& line : linesOf(layout, std::max(1, width)))
        h += line.height();
    return int(std::ceil(h));
}

QSize MoreText::sizeHint() const { return QSize(320, heightForWidth(320)); }

QRect MoreText::moreRect() const
{
    const QFontMetrics fm(overviewFont());
    const int w = fm.horizontalAdvance(tr("More")) + 2;
    return QRect(width() - w, height() - fm.height(), w, fm.height());
}

void MoreText::paintEvent(QPaintEvent*)
{
    if (layout_ == Layout::Nothing)
        return;
    QPainter p(this);
    const QColor ink = ui::Theme::shared().palette().label;
    QTextLayout layout(text_, overviewFont());
    const QList<QTextLine> lines = linesOf(layout, width());
    if (layout_ == Layout::Plain) {
        p.setPen(ink);
        for (const QTextLine& line : lines)
            line.draw(&p, QPointF(0, 0));
        return;
    }
    // The text fades out over six dots' width before the end of its last line and gives way to "More".
    QImage text(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    text.setDevicePixelRatio(devicePixelRatioF());
    text.fill(Qt::transparent);
    {
        QPainter tp(&text);
        tp.setPen(ink);
        for (const QTextLine& line : lines)
            line.draw(&tp, QPointF(0, 0));
        const QRect more = moreRect();
        const int fade = QFontMetrics(overviewFont()).horizontalAdvance(QStringLiteral("......"));
        tp.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        QLinearGradient gradient(more.left() - fade, 0, more.left(), 0);
        gradient.setColorAt(0, QColor(0, 0, 0, 0));
        gradient.setColorAt(1, QColor(0, 0, 0, 255));
        tp.fillRect(QRect(more.left() - fade, more.top(), fade, more.height()), gradient);
        tp.fillRect(QRect(more.left(), more.top(), width() - more.left(), more.height()), Qt::black);
    }
    p.drawImage(0, 0, text);
    p.setFont(overviewFont());
    p.setPen(ui::Theme::shared().accentColor());
    p.drawText(moreRect(), Qt::AlignRight | Qt::AlignVCenter, tr("More"));
}

void MoreText::mouseReleaseEvent(QMouseEvent* event)
{
    if (layout_ == Layout::Expandable && moreRect().contains(event->position().toPoint()))
        openFullText();
}

void MoreText::openFullText()
{
    if (layout_ != Layout::Expandable)
        return;
    ui::ViewController* presenter = ui::ViewController::of(this);
    if (!presenter)
        return;
    showFullText_ = true;
    auto* sheet = new FullTextView(title_, text_);
    QPointer<MoreText> self(this);
    connect(sheet, &QObject::destroyed, this, [self] {
        if (self)
            self->showFullText_ = false;
    });
    presenter->present(sheet, true);
}
