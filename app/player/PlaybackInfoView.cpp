#include "app/player/PlaybackInfoView.h"

#include "app/player/PanelText.h"
#include "app/player/PanelTopBar.h"

#include "app/model/AttributeKeys.h"
#include "app/model/M3UChannelLink.h"
#include "app/model/MaskedLinkText.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"
#include "app/ui/ButtonStyles.h"
#include "app/ui/IFList.h"
#include "app/ui/IFSection.h"
#include "app/ui/URLCopyButton.h"

#include "Orvane/model/PlaybackInfo.h"
#include "Orvane/model/TrackTexts.h"
#include "Orvane/player/PlayctrlInfo.h"

#include "platform/ui/images/RemoteImageView.h"
#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/theme/Theme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

using orvane::MPVTrack;

namespace {

QLabel* label(const QString& text, QWidget* parent = nullptr)
{
    auto* made = new QLabel(text, parent);
    made->setTextFormat(Qt::PlainText);
    return made;
}

void colour(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// A thin rule between the rows of a card.
class Divider : public QWidget {
public:
    Divider()
    {
        setObjectName(QStringLiteral("divider"));
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), ui::Theme::shared().palette().separator);
    }
};

// One labelled value of a track card; the value keeps its text as given.
class TrackLabel : public QWidget {
public:
    TrackLabel(const QString& title, const QString& subtitle)
    {
        setObjectName(QStringLiteral("trackLabel"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(title_ = label(title));
        row->addStretch(1);
        value_ = label(subtitle);
        value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value_->setWordWrap(true);
        colour(value_, PanelText::secondary());
        row->addWidget(value_, 1);
    }
    QLabel* value() const { return value_; }

private:
    QLabel* title_;
    QLabel* value_;
};

// The grey pill on an audio card that switches the audio to its track.
class CapsuleButton : public QAbstractButton {
public:
    explicit CapsuleButton(const QString& text)
    {
        setText(text);
        setObjectName(QStringLiteral("audioSwitch"));
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override
    {
        const QMargins pad = CapsuleButtonStyle::padding();
        const QSize text = fontMetrics().size(Qt::TextSingleLine, this->text());
        return text.grownBy(pad);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setOpacity(CapsuleButtonStyle::opacity(isDown()));
        CapsuleButtonStyle::paintBackground(p, QRectF(rect()));
        p.setPen(ui::Theme::shared().palette().label);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

QString PlaybackInfoView::cardTitle(const MPVTrack& track, TrackKind kind)
{
    switch (kind) {
    case TrackKind::video: return tr("Video %1").arg(track.id);
    case TrackKind::audio: return tr("Audio %1").arg(track.id);
    case TrackKind::sub: return tr("Subtitle %1").arg(track.id);
    }
    return {};
}

std::optional<QString> PlaybackInfoView::propertyKey(const MPVTrack& track)
{
    if (track.isDefault)
        return QStringLiteral("track.default");
    if (track.isForced)
        return QStringLiteral("track.forced");
    if (track.isSelected)
        return QStringLiteral("track.selected");
    if (track.isExternal)
        return QStringLiteral("track.external");
    return std::nullopt;
}

std::optional<QString> PlaybackInfoView::propertyText(const MPVTrack& track)
{
    const auto key = propertyKey(track);
    return key ? std::optional(orvane::trackKeyText(*key)) : std::nullopt;
}

QString PlaybackInfoView::sampleRateText(int64_t hertz)
{
    return QString::number(hertz / 1000) + QStringLiteral(" kHZ");
}

QString PlaybackInfoView::fpsText(double fps)
{
    QString text = QString::number(fps, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1String("inf"))
        && !text.contains(QLatin1String("nan")))
        text += QStringLiteral(".0");
    return text;
}

QList<PlaybackInfoView::Row> PlaybackInfoView::rows(const MPVTrack& track, TrackKind kind, const std::optional<QString>& bitrate)
{
    QList<Row> rows;
    const auto add = [&rows](const char* label, const std::optional<QString>& value) {
        if (value)
            rows << Row{tr(label), *value};
    };
    add(QT_TR_NOOP("Title"), track.title.value_or(QStringLiteral("#") + QString::number(track.id)));
    add(QT_TR_NOOP("Properties"), propertyText(track));
    if (kind == TrackKind::sub) {
        add(QT_TR_NOOP("Language"), track.lang);
        return rows;
    }
    add(QT_TR_NOOP("Codec"), track.codec);
    add(QT_TR_NOOP("Decoder"), track.decoderDesc);
    if (kind == TrackKind::video) {
        if (track.demuxW && track.demuxH)
            add(QT_TR_NOOP("Resolution"), QString::number(*track.demuxW) + QStringLiteral(" \u2715 ") + QString::number(*track.demuxH));
    } else {
        add(QT_TR_NOOP("Demux Channels"), track.demuxChannels);
    }
    if (track.isSelected)
        add(QT_TR_NOOP("Bit Rate"), bitrate);
    if (kind == TrackKind::video && track.demuxFps)
        add(QT_TR_NOOP("FPS"), fpsText(*track.demuxFps));
    if (kind == TrackKind::audio && track.demuxSamplerate)
        add(QT_TR_NOOP("Sample Rate"), sampleRateText(*track.demuxSamplerate));
    return rows;
}

PlaybackInfoView::PlaybackInfoView(M3U::PlaylistInfo& playlistInfo, orvane::PlaybackInfo& playbackInfo,
                                   orvane::PlayctrlInfo& playctrlInfo, ui::ImageLoader* loader, QWidget* parent)
    : QWidget(parent)
    , playlistInfo_(playlistInfo)
    , playbackInfo_(playbackInfo)
    , playctrlInfo_(playctrlInfo)
    , loader_(loader)
    , topBar_(new PanelTopBar(tr("Info"), [this] { playctrlInfo_.setShowPlayback(!playctrlInfo_.showPlayback()); }, this))
    , column_(new QVBoxLayout(this))
{
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    column_->addWidget(topBar_);
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &PlaybackInfoView::refreshBitrates);

    connect(&playlistInfo_, &M3U::PlaylistInfo::channelChanged, this, &PlaybackInfoView::scheduleRebuild);
    for (auto signal : {&orvane::PlaybackInfo::videoTracksChanged, &orvane::PlaybackInfo::audioTracksChanged,
                        &orvane::PlaybackInfo::subTracksChanged, &orvane::PlaybackInfo::stateChanged})
        connect(&playbackInfo_, signal, this, &PlaybackInfoView::scheduleRebuild);
    connect(&playctrlInfo_, &orvane::PlayctrlInfo::showPlaybackChanged, this, [this](bool open) {
        if (open && stale_)
            rebuild();
        followTimer();
    });
    connect(&ui::Theme::shared(), &ui::Theme::changed, this, &PlaybackInfoView::scheduleRebuild);
    rebuild();
}

void PlaybackInfoView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    followTimer();
}

void PlaybackInfoView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    followTimer();
}

void PlaybackInfoView::followTimer()
{
    // Repaints only while someone can see them: the pane open and on screen.
    const bool open = playctrlInfo_.showPlayback() && isVisible() && playlistInfo_.channel().has_value();
    if (open && !timer_.isActive())
        timer_.start();
    else if (!open)
        timer_.stop();
}

void PlaybackInfoView::refreshBitrates()
{
    // A text that comes or goes adds or drops the selected track's row; a new figure only
    // changes the label.
    bool rowsChange = false;
    const auto refresh = [&rowsChange](const orvane::Tracks& tracks, std::optional<QString>& stored,
                                       std::optional<QString> fresh, const QList<QPointer<QLabel>>& labels) {
        const bool selected = std::any_of(tracks.begin(), tracks.end(), [](const auto& track) { return track->isSelected; });
        rowsChange = rowsChange || (selected && labels.isEmpty() == fresh.has_value());
        stored = std::move(fresh);
        for (const auto& shown : labels)
            if (shown && stored)
                shown->setText(*stored);
    };
    if (!playbackInfo_.videoTracks().empty())
        refresh(playbackInfo_.videoTracks(), vbitrate_, playctrlInfo_.videoBitrateText(), videoBitrateLabels_);
    if (!playbackInfo_.audioTracks().empty())
        refresh(playbackInfo_.audioTracks(), abitrate_, playctrlInfo_.audioBitrateText(), audioBitrateLabels_);
    if (rowsChange)
        scheduleRebuild();
}

void PlaybackInfoView::scheduleRebuild()
{
    // Several lists change in one turn when a file loads: build once for all of them.
    if (rebuildPending_)
        return;
    rebuildPending_ = true;
    QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
}

void PlaybackInfoView::rebuild()
{
    rebuildPending_ = false;
    const bool hasChannel = playlistInfo_.channel().has_value();
    // A zap changes the channel, the state and every track list: a closed pane builds its cards
    // only when it opens, not on the GUI thread's busiest turns.
    stale_ = hasChannel && !playctrlInfo_.showPlayback();
    if (stale_)
        return;
    if (page_)
        delete page_;
    videoBitrateLabels_.clear();
    audioBitrateLabels_.clear();
    topBar_->setVisible(hasChannel);
    followTimer();
    if (!hasChannel)
        return;
    QList<QWidget*> cards{channelCard()};
    for (const auto& track : playbackInfo_.videoTracks())
        cards << trackCard(track, TrackKind::video);
    for (const auto& track : playbackInfo_.audioTracks())
        cards << trackCard(track, TrackKind::audio);
    for (const auto& track : playbackInfo_.subTracks())
        if (track->lang)
            cards << trackCard(track, TrackKind::sub);
    if (playbackInfo_.state() == orvane::PlaybackState::starting) {
        auto* progress = new QProgressBar;
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setFixedHeight(6);
        progress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        progress->setObjectName(QStringLiteral("loading"));
        auto* loading = new IFSection(std::nullopt, IFSectionStyle::hidden, Qt::AlignLeft, 8, {progress});
        loading->setObjectName(QStringLiteral("loadingCard"));
        cards << loading;
    }
    auto* filler = new QWidget;
    filler->setFixedHeight(24);
    cards << filler;
    auto* list = new IFList(logoHeader(), cards, this);
    page_ = list;
    column_->addWidget(list, 1);
}

QWidget* PlaybackInfoView::logoHeader()
{
    const auto& channel = *playlistInfo_.channel();
    const auto logo = channel.attributes.find(M3U::AttributeKey::tvgLogo);
    const QUrl url = logo ? QUrl(*logo, QUrl::StrictMode) : QUrl();
    if (!url.isValid() || url.scheme().isEmpty())
        return nullptr;
    auto* image = new ui::RemoteImageView(nullptr, loader_);
    image->setObjectName(QStringLiteral("logo"));
    image->setContentMode(ui::RemoteImageView::ContentMode::AspectFit);
    image->setAnimates(true);
    image->setPlaceholder(ui::solidImage(ui::Theme::shared().palette().label, QSize(1, 1)));
    image->setFixedSize(160, 100);
    // Black at a third, two points soft, a point down.
    image->setImageShadow(ui::ShadowPainter::Shadow{QColor(0, 0, 0, 84), 2, QPointF(0, 1), std::nullopt});
    image->setUrl(url);
    return image;
}

QWidget* PlaybackInfoView::channelCard()
{
    const auto& channel = *playlistInfo_.channel();
    QList<QWidget*> content;
    auto* heading = new QWidget;
    heading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 0, 0, 0);
    auto* title = label(channel.title);
    title->setObjectName(QStringLiteral("channelTitle"));
    title->setWordWrap(true);
    row->addWidget(title, 1);
    auto* number = label(QStringLiteral("%1").arg(channel.index + 1, 3, 10, QLatin1Char('0')));
    number->setObjectName(QStringLiteral("channelNumber"));
    colour(number, PanelText::secondary());
    row->addWidget(number);
    content << heading << new Divider;
    const QList<M3U::Channel::Link> links = M3U::Channel::Link::links(channel.urlString);
    const M3U::LinkSecrets secrets = M3U::LinkSecrets::of(playlistInfo_.playlist());
    for (int i = 0; i < links.size(); ++i) {
        auto* linkRow = new QWidget;
        linkRow->setObjectName(QStringLiteral("linkRow"));
        linkRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto* line = new QHBoxLayout(linkRow);
        line->setContentsMargins(0, 0, 0, 0);
        auto* text = label(M3U::maskedLinkText(links[i].url, M3U::LinkTextForm::encoded, secrets));
        text->setObjectName(QStringLiteral("linkText"));
        text->setWordWrap(true);
        colour(text, PanelText::secondary());
        line->addWidget(text, 1);
        line->addWidget(new URLCopyButton(links[i].url), 0, Qt::AlignVCenter);
        content << linkRow;
        if (i + 1 < links.size())
            content << new Divider;
    }
    auto* card = new IFSection(std::nullopt, IFSectionStyle::visible, Qt::AlignLeft, 8, content);
    card->setObjectName(QStringLiteral("channelCard"));
    return card;
}

QWidget* PlaybackInfoView::trackCard(const orvane::MPVTrackRef& track, TrackKind kind)
{
    std::optional<QString> bitrate;
    if (kind == TrackKind::video)
        bitrate = vbitrate_ ? vbitrate_ : playctrlInfo_.videoBitrateText();
    else if (kind == TrackKind::audio)
        bitrate = abitrate_ ? abitrate_ : playctrlInfo_.audioBitrateText();
    QList<QWidget*> content;
    for (const Row& row : rows(*track, kind, bitrate)) {
        if (!content.isEmpty())
            content << new Divider;
        const bool switchable = kind == TrackKind::audio && !track->isSelected && row.label == tr("Properties");
        if (switchable) {
            auto* line = new QWidget;
            line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            auto* layout = new QHBoxLayout(line);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(label(row.label));
            layout->addStretch(1);
            auto* button = new CapsuleButton(row.value);
            connect(button, &QAbstractButton::clicked, this, [this, track] { playctrlInfo_.setAudioTrack(track); });
            layout->addWidget(button);
            content << line;
            continue;
        }
        auto* shown = new TrackLabel(row.label, row.value);
        if (row.label == tr("Bit Rate"))
            (kind == TrackKind::video ? videoBitrateLabels_ : audioBitrateLabels_) << shown->value();
        content << shown;
    }
    auto* card = new IFSection(cardTitle(*track, kind), IFSectionStyle::visible, Qt::AlignLeft, 8, content);
    card->setObjectName(QStringLiteral("trackCard"));
    return card;
}
