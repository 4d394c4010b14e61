#include "app/browser/M3UChannelInfoView.h"

#include "app/browser/BrowserNeighbours.h"
#include "app/guide/database/EPGUpcomingProgramsRequest.h"
#include "app/model/AttributeKeys.h"
#include "app/model/M3UChannelLink.h"
#include "app/model/MaskedLinkText.h"
#include "app/ui/IFHLabel.h"
#include "app/ui/IFList.h"
#include "app/ui/IFSection.h"
#include "app/ui/ParallaxEffect.h"
#include "app/ui/URLCopyButton.h"

#include "platform/concurrency/RunOffThread.h"
#include "platform/text/DurationText.h"
#include "platform/time/Clock.h"
#include "platform/ui/controls/Buttons.h"
#include "platform/ui/core/HostingController.h"
#include "platform/ui/presentation/PresentationHost.h"
#include "platform/ui/core/ViewController.h"
#include "platform/ui/drawing/Material.h"
#include "platform/ui/images/RemoteImageView.h"
#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include <algorithm>

namespace {
const QStringList& priorityKeys()
{
    static const QStringList keys{QStringLiteral("group-title"), QStringLiteral("tvg-id"), QStringLiteral("tvg-name"),
                                  QStringLiteral("tvg-logo")};
    return keys;
}

constexpr QSize posterSize{240, 135};
constexpr qreal posterRadius = 20;

QFrame* divider()
{
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ui::followTheme(line, [line] {
        line->setStyleSheet(QStringLiteral("background: %1;").arg(ui::Theme::shared().palette().separator.name(QColor::HexArgb)));
    });
    return line;
}

QLabel* plainLabel(const QString& text, const QFont& font, std::optional<QColor> color = std::nullopt)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    if (color) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, *color);
        label->setPalette(palette);
    }
    return label;
}

// One card of the bottom row: a bold title over a value, always in dark appearance.
class CardView : public QWidget {
public:
    CardView(const QString& title, const QString& value)
    {
        setMinimumWidth(120);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->setSpacing(4);
        QFont font = ui::Font::preferred(ui::TextStyle::Callout);
        font.setWeight(QFont::Medium);
        QFont bold = font;
        bold.setBold(true);
        for (QLabel* label : {plainLabel(title, bold, Qt::white), plainLabel(value, font, Qt::white)}) {
            label->setAlignment(Qt::AlignCenter);
            layout->addWidget(label);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 20, 20);
        ui::MaterialPainter::paint(painter, shape, ui::Material::UltraThin, true);
        painter.fillPath(shape, QColor(40, 40, 44, 200));
    }
};

// The picture of the header: the thumbnail at one pixel per point filling a black rounded box,
// with a faint light border in dark appearance, tilting slowly.
QPixmap posterPixmap(const QImage& image, bool dark)
{
    QPixmap pixmap(posterSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(posterSize)), posterRadius, posterRadius);
    painter.fillPath(box, Qt::black);
    if (!image.isNull()) {
        painter.setClipPath(box);
        const QPointF origin((posterSize.width() - image.width()) / 2.0, (posterSize.height() - image.height()) / 2.0);
        painter.drawImage(origin, image);
        painter.setClipping(false);
    }
    if (dark) {
        QColor border(255, 255, 255);
        border.setAlphaF(0.05);
        painter.setPen(QPen(border, 1));
        painter.drawRoundedRect(QRectF(0.5, 0.5, posterSize.width() - 1, posterSize.height() - 1), posterRadius, posterRadius);
    }
    return pixmap;
}
} // namespace

M3UChannelInfoView::M3UChannelInfoView(M3U::Channel channel, M3U::LinkSecrets linkSecrets, std::optional<QUrl> imageURL,
                                       std::optional<M3UIndexingThumbInfo> thumbInfo,
                                       std::shared_ptr<platform::sql::DatabasePool> guideDatabase,
                                       ui::ImageLoader* imageLoader, QWidget* parent)
    : QWidget(parent), channel_(std::move(channel)), linkSecrets_(std::move(linkSecrets)), imageURL_(std::move(imageURL)), thumbInfo_(std::move(thumbInfo)),
      guideDatabase_(std::move(guideDatabase)), imageLoader_(imageLoader), layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(0, 15, 0, 0);
    rebuild();
}

QString M3UChannelInfoView::numberText(int index)
{
    return QString::asprintf("%03lld", static_cast<long long>(index) + 1);
}

QStringList M3UChannelInfoView::attributeKeys(const M3U::TextMap& attributes)
{
    QStringList keys;
    for (const auto& entry : attributes)
        keys.append(entry.first);
    std::sort(keys.begin(), keys.end());
    // The priority keys that are present keep the positions string order gave them, in list order.
    QList<int> positions;
    QStringList present;
    for (int i = 0; i < keys.size(); ++i)
        if (priorityKeys().contains(keys[i])) {
            positions.append(i);
            present.append(keys[i]);
        }
    std::sort(present.begin(), present.end(),
              [](const QString& a, const QString& b) { return priorityKeys().indexOf(a) < priorityKeys().indexOf(b); });
    for (int i = 0; i < positions.size(); ++i)
        keys[positions[i]] = present[i];
    return keys;
}

QString M3UChannelInfoView::attributeName(const QString& key)
{
    if (key == QLatin1String("group-title"))
        return tr("group-title");
    if (key == QLatin1String("tvg-id"))
        return tr("tvg-id");
    if (key == QLatin1String("tvg-name"))
        return tr("tvg-name");
    if (key == QLatin1String("tvg-logo"))
        return tr("tvg-logo");
    return key;
}

QString M3UChannelInfoView::stateText(const EPG::ProgramInfo& program, const QDateTime& now)
{
    if (program.state(now) == EPG::ProgramInfo::State::playing)
        return tr("Now Playing");
    return tr("Ready to play in %1").arg(platform::text::durationText(double(now.secsTo(program.start))));
}

QString M3UChannelInfoView::timeRangeText(const EPG::ProgramInfo& program)
{
    return EPG::ProgramInfo::timeText(program.start) + QStringLiteral(" → ") + EPG::ProgramInfo::timeText(program.stop);
}

QString M3UChannelInfoView::durationText(const EPG::ProgramInfo& program)
{
    return platform::text::durationText(std::max<double>(0, double(program.start.secsTo(program.stop))));
}

QList<QPair<QString, QString>> M3UChannelInfoView::cards(const std::optional<M3UIndexingThumbInfo>& thumbInfo,
                                                         const std::optional<QDateTime>& datePlayed)
{
    QList<QPair<QString, QString>> made;
    if (thumbInfo && thumbInfo->fps >= 1)
        made.append({tr("FPS"), QString::number(thumbInfo->fps)});
    if (thumbInfo && thumbInfo->videoDimension.width() * thumbInfo->videoDimension.height() > 0)
        made.append({tr("Resolution"), QStringLiteral("%1 ✕ %2")
                                           .arg(qint64(thumbInfo->videoDimension.width()))
                                           .arg(qint64(thumbInfo->videoDimension.height()))});
    if (datePlayed) {
        const QDateTime local = datePlayed->toTimeZone(platform::Clock::current()->timeZone());
        made.append({tr("Playback Date"), QLocale().toString(local, QLocale::ShortFormat)});
    }
    return made;
}

QString M3UChannelInfoView::linkTitle(const QUrl& link, const M3U::LinkSecrets& secrets)
{
    return M3U::maskedLinkText(link, M3U::LinkTextForm::decoded, secrets);
}

void M3UChannelInfoView::rebuild()
{
    delete list_;
    QList<QWidget*> content{makeDetails()};
    if (programInfos_ && !programInfos_->isEmpty())
        content.append(makeGuide());
    content.append(makeCards());
    auto* spacer = new QWidget;
    spacer->setFixedHeight(24);
    content.append(spacer);
    list_ = new IFList(makeHeader(), content);
    layout_->addWidget(list_);
}

QWidget* M3UChannelInfoView::makeHeader()
{
    auto* header = new QWidget;
    header->setFixedSize(posterSize);
    auto* poster = new ParallaxEffect(3, 0.8, header);
    poster->setGeometry(QRect(QPoint(0, 0), posterSize));
    const bool dark = ui::Theme::shared().isDark();
    poster->setPixmap(posterPixmap({}, dark));
    if (imageURL_ && imageURL_->isLocalFile()) {
        const QString path = imageURL_->toLocalFile();
        QPointer<ParallaxEffect> target(poster);
        [](QPointer<ParallaxEffect> target, QString path, bool dark) -> QCoro::Task<> {
            QCoro::Task<QImage> reading = platform::concurrency::runOffThread([path] { return QImage(path); });
            const QImage image = co_await reading;
            if (target)
                target->setPixmap(posterPixmap(image, dark));
        }(target, path, dark);
    }
    const std::optional<QString> logo = channel_.attributes.find(M3U::AttributeKey::tvgLogo);
    const QUrl logoURL = logo ? QUrl(*logo, QUrl::StrictMode) : QUrl();
    if (logoURL.isValid() && !logoURL.scheme().isEmpty()) {
        auto* image = new ui::RemoteImageView(header, imageLoader_);
        image->setContentMode(ui::RemoteImageView::ContentMode::AspectFit);
        image->setAnimates(true);
        image->setGeometry((posterSize.width() - 160) / 2, (posterSize.height() - 90) / 2, 160, 90);
        image->setUrl(logoURL);
    }
    return header;
}

QWidget* M3UChannelInfoView::makeDetails()
{
    QList<QWidget*> rows{new IFHLabel(channel_.title, numberText(channel_.index))};
    for (const QString& key : attributeKeys(channel_.attributes)) {
        rows.append(divider());
        auto* row = new IFHLabel(attributeName(key), channel_.attributes.value(key));
        if (auto* value = qobject_cast<QLabel*>(row->valueView())) {
            value->setWordWrap(true);
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        rows.append(row);
    }
    rows.append(divider());
    if (const auto referrer = channel_.httpReferrer()) {
        rows.append(new IFHLabel(tr("Referrer"), *referrer));
        rows.append(divider());
    }
    if (const auto userAgent = channel_.httpUserAgent()) {
        rows.append(new IFHLabel(tr("User Agent"), *userAgent));
        rows.append(divider());
    }
    const QList<M3U::Channel::Link> links = M3U::Channel::Link::links(channel_.urlString);
    for (int i = 0; i < links.size(); ++i) {
        rows.append(new IFHLabel(linkTitle(links[i].url, linkSecrets_), new URLCopyButton(links[i].url)));
        if (i + 1 < links.size())
            rows.append(divider());
    }
    return new IFSection(std::nullopt, IFSectionStyle::visible, Qt::AlignLeft, 8, rows);
}

QWidget* M3UChannelInfoView::makeGuide()
{
    const QDateTime now = platform::Clock::current()->now();
    QList<QWidget*> rows;
    QFont small = ui::Font::preferred(ui::TextStyle::Footnote);
    small.setWeight(QFont::Medium);
    QFont body = ui::Font::preferred(ui::TextStyle::Callout);
    body.setWeight(QFont::Medium);
    const QColor gray = ui::Theme::shared().palette().systemGray;
    for (int i = 0; i < programInfos_->size(); ++i) {
        const EPG::ProgramInfo& program = programInfos_->at(i);
        auto* block = new QWidget;
        block->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto* column = new QVBoxLayout(block);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(5);
        auto* first = new QHBoxLayout;
        first->addWidget(plainLabel(stateText(program, now), small, gray));
        first->addStretch();
        first->addWidget(plainLabel(timeRangeText(program), small, gray));
        auto* second = new QHBoxLayout;
        second->addWidget(plainLabel(program.title, body));
        second->addStretch();
        second->addWidget(plainLabel(durationText(program), body));
        column->addLayout(first);
        column->addLayout(second);
        rows.append(block);
        if (i + 1 < programInfos_->size())
            rows.append(divider());
    }
    rows.append(divider());
    auto* more = new QPushButton;
    more->setObjectName(QStringLiteral("ShowMore"));
    more->setFlat(true);
    more->setCursor(Qt::PointingHandCursor);
    auto* moreRow = new QHBoxLayout(more);
    moreRow->setContentsMargins(0, 3, 0, 3);
    auto* chevron = new QLabel;
    chevron->setPixmap(ui::SymbolImage::named(QStringLiteral("chevron.right"))->withTint(gray).pixmap(14));
    moreRow->addWidget(plainLabel(tr("Show more"), body));
    moreRow->addStretch();
    moreRow->addWidget(chevron);
    more->setMinimumHeight(28);
    more->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(more, &QPushButton::clicked, this, &M3UChannelInfoView::showPrograms);
    rows.append(more);
    return new IFSection(tr("Guide"), IFSectionStyle::visible, Qt::AlignLeft, 8, rows);
}

QWidget* M3UChannelInfoView::makeCards()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(12);
    for (const auto& [title, value] : cards(thumbInfo_, channel_.datePlayed))
        layout->addWidget(new CardView(title, value));
    layout->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("Cards"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(row);
    scroll->setFixedHeight(row->sizeHint().height());
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    return scroll;
}

void M3UChannelInfoView::showPrograms()
{
    if (!epgChannel_)
        return;
    ui::ViewController* presenter = ui::ViewController::of(this);
    if (!presenter)
        return;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* bar = new QHBoxLayout;
    bar->addWidget(plainLabel(epgChannel_->displayName, ui::Font::preferred(ui::TextStyle::Headline)));
    bar->addStretch();
    auto* close = ui::makeCloseButton(28);
    bar->addWidget(close);
    column->addLayout(bar);
    column->addWidget(BrowserNeighbours::makeProgramsList(*epgChannel_, {guideDatabase_, nullptr, imageLoader_}), 1);
    auto* sheet = new ui::HostingController(content);
    sheet->setSheetDetents({ui::SheetDetent{0.6}, ui::SheetDetent::large()});
    ui::PresentationHost::setProvidesCloseControl(sheet, true);
    QPointer<ui::HostingController> guard(sheet);
    connect(close, &QToolButton::clicked, sheet, [guard] {
        if (guard)
            guard->dismiss(true);
    });
    presenter->present(sheet, true);
}

void M3UChannelInfoView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!programInfos_ && !loadingGuide_)
        loadGuide();
}

void M3UChannelInfoView::hideEvent(QHideEvent* event)
{
    // A read under way still lands: a sheet hidden for a moment by its presentation shows it when
    // it comes back, and a sheet that is gone drops it (the ticket follows the view).
    QWidget::hideEvent(event);
}

void M3UChannelInfoView::loadGuide()
{
    const auto ticket = loading_.begin(this);
    loadingGuide_ = true;
    EPGUpcomingProgramsRequest request{channel_, platform::Clock::current()->now(), 3};
    [](platform::concurrency::LatestRequest::TargetTicket<M3UChannelInfoView> ticket, EPGUpcomingProgramsRequest request,
       std::shared_ptr<platform::sql::DatabasePool> pool) -> QCoro::Task<> {
        std::optional<EPGUpcomingProgramsRequest::Value> value;
        try {
            QCoro::Task<EPGUpcomingProgramsRequest::Value> reading = request.fetchAsync(pool);
            value = co_await reading;
        } catch (...) {
            // The next showing tries again.
        }
        M3UChannelInfoView* self = ticket.target();
        if (!self)
            co_return;
        self->loadingGuide_ = false;
        if (value) {
            self->epgChannel_ = value->guideChannel;
            if (value->guideChannel) {
                self->programInfos_ = value->programs;
                self->rebuild();
            }
        }
        emit self->guideLoaded();
    }(ticket, std::move(request), guideDatabase_);
}
