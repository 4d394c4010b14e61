#include "app/player/M3UChannelLabel.h"

#include "app/guide/database/EPGPlayingProgramRequest.h"
#include "app/model/AttributeKeys.h"
#include "app/player/PlayerBarParts.h"

#include "Orvane/player/PlayctrlInfo.h"

#include "platform/ui/images/RemoteImageView.h"
#include "platform/ui/services/Haptic.h"
#include "platform/ui/theme/Font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QLabel* whiteText(const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

QImage placeholderCircle()
{
    QImage image(M3UChannelLabel::logoSide * 2, M3UChannelLabel::logoSide * 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(128, 128, 128, 128));
    painter.drawEllipse(image.rect());
    return image;
}
} // namespace

M3UChannelLabel::M3UChannelLabel(M3U::Channel channel, QString playlistTitle, orvane::PlayctrlInfo& playctrlInfo,
                                 std::shared_ptr<platform::sql::DatabasePool> guideDatabase, ui::ImageLoader* imageLoader,
                                 QWidget* parent)
    : QWidget(parent), channel_(std::move(channel)), playlistTitle_(std::move(playlistTitle)), playctrlInfo_(playctrlInfo),
      guideDatabase_(std::move(guideDatabase)), logo_(new ui::RemoteImageView(this, imageLoader)),
      title_(whiteText(ui::Font::system(15, QFont::Medium), this)), tags_(whiteText(ui::Font::system(14), this))
{
    setCursor(Qt::PointingHandCursor);
    logo_->setFixedSize(logoSide, logoSide);
    logo_->setContentMode(ui::RemoteImageView::ContentMode::AspectFit);
    logo_->setCornerRadius(logoSide / 2.0);
    logo_->setPlaceholder(placeholderCircle());
    logo_->setAnimates(true);
    logo_->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(title_);
    column->addWidget(tags_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(logo_, 0, Qt::AlignBottom);
    row->addLayout(column);
    refreshTexts();
}

QString M3UChannelLabel::tagsText(const QString& playlistTitle, const M3U::Channel& channel, const ProgramState& program)
{
    const QString* group = channel.attributes.lookup(M3U::AttributeKey::groupTitle);
    QStringList items{playlistTitle, group && !group->isEmpty() ? *group : QStringLiteral("⏤⏤"),
                      QString::number(channel.index + 1)};
    if (program && *program)
        items << (*program)->title;
    for (QString& item : items)
        item.prepend(QLatin1Char('#'));
    return items.join(QStringLiteral("  "));
}

std::optional<QUrl> M3UChannelLabel::logoURL(const M3U::Channel& channel)
{
    const QString* text = channel.attributes.lookup(M3U::AttributeKey::tvgLogo);
    if (!text)
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return url;
}

void M3UChannelLabel::setChannel(const M3U::Channel& channel, const QString& playlistTitle)
{
    playlistTitle_ = playlistTitle;
    if (channel == channel_) {
        refreshTexts();
        return;
    }
    channel_ = channel;
    refreshTexts(); // the old programme stays until the new one is known
    lookUpProgram();
}

QString M3UChannelLabel::titleText() const { return title_->text(); }

QString M3UChannelLabel::tagsText() const { return tags_->text(); }

bool M3UChannelLabel::showsLogo() const { return !logo_->isHidden(); }

void M3UChannelLabel::refreshTexts()
{
    title_->setText(channel_.title);
    tags_->setText(tagsText(playlistTitle_, channel_, programInfo_));
    const std::optional<QUrl> logo = logoURL(channel_);
    logo_->setVisible(logo.has_value());
    if (logo)
        logo_->setUrl(*logo);
    fitTexts();
    update();
}

void M3UChannelLabel::setAvailableWidth(int width)
{
    availableWidth_ = width;
    fitTexts();
}

// A wrapping label would take the narrowest width a layout offers it: each text asks for its
// one-line width, and wraps only beyond what the strip has.
void M3UChannelLabel::fitTexts()
{
    const int room = availableWidth_ - (logo_->isHidden() ? 0 : logoSide + layout()->spacing());
    for (QLabel* text : {title_, tags_}) {
        const int natural = text->fontMetrics().horizontalAdvance(text->text()) + 2;
        text->setMinimumWidth(std::max(0, std::min(natural, room)));
    }
}

void M3UChannelLabel::setProgramInfo(ProgramState program)
{
    programInfo_ = std::move(program);
    refreshTexts();
}

void M3UChannelLabel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!programInfo_)
        lookUpProgram();
}

void M3UChannelLabel::lookUpProgram()
{
    const auto ticket = lookups_.begin(this);
    const bool hasGuideKey = channel_.attributes.contains(M3U::AttributeKey::tvgName) ||
                             channel_.attributes.contains(M3U::AttributeKey::tvgId);
    if (!hasGuideKey) {
        setProgramInfo(std::nullopt);
        emit programLookedUp();
        return;
    }
    // A guide that cannot be read keeps what the label shows.
    [](platform::concurrency::LatestRequest::TargetTicket<M3UChannelLabel> ticket, EPGPlayingProgramRequest request,
       std::shared_ptr<platform::sql::DatabasePool> database) -> QCoro::Task<> {
        std::optional<EPG::ProgramInfo> program;
        bool answered = true;
        try {
            auto fetching = request.fetchAsync(database);
            program = co_await fetching;
        } catch (const std::exception&) {
            answered = false;
        }
        M3UChannelLabel* self = ticket.target();
        if (!self)
            co_return;
        if (answered)
            self->setProgramInfo(ProgramState(std::in_place, std::move(program)));
        emit self->programLookedUp();
    }(ticket, EPGPlayingProgramRequest{channel_}, guideDatabase_);
}

void M3UChannelLabel::paintEvent(QPaintEvent*)
{
    if (logo_->isHidden())
        return;
    QPainter painter(this);
    PlayerBarParts::paintArtworkDisc(painter, logo_->geometry());
}

void M3UChannelLabel::mousePressEvent(QMouseEvent* event) { event->accept(); }

void M3UChannelLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    playctrlInfo_.setShowPlaylist(!playctrlInfo_.showPlaylist());
    ui::Haptic::impact(ui::Haptic::Style::Light);
}
