/*
 * Shows one guide source as a scrolling page of sections under a tilting card picture. The
 * constructor builds the page from the source record alone; the first show starts a database read,
 * and its answer fills guide_ and sibilings_ and has rebuild() make the page again. The card
 * itself is a hidden widget that outlives these rebuilds and is only ever drawn into a pixmap for
 * the header. sectionTitles() and rows() read their texts back from the widgets, so they report
 * the page as last built.
 */
#include "app/guidescreens/TVGInfoView.h"

#include "app/guidescreens/GuideDateTexts.h"
#include "app/guidescreens/TVGURLCardLabel.h"

#include "app/guide/database/TVGGuideRequest.h"
#include "app/model/MaskedLinkText.h"
#include "app/ui/IFHLabel.h"
#include "app/ui/IFList.h"
#include "app/ui/IFSection.h"
#include "app/ui/ParallaxEffect.h"
#include "app/ui/URLCopyButton.h"

#include "platform/settings/AppDefaults.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/ui/drawing/Material.h"
#include "platform/ui/theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Comes without a parent; the section that receives it as content has to take it over.
QWidget* divider()
{
    auto* line = new QWidget;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    // The colour is copied from the theme when the line is made; a rebuild makes new lines and so
    // reads it afresh.
    palette.setColor(QPalette::Window, ui::Theme::shared().palette().separator);
    line->setPalette(palette);
    return line;
}

// The thick material under the whole page.
class ThickBackground : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QPainterPath all;
        all.addRect(rect());
        ui::MaterialPainter::paint(painter, all, ui::Material::Thick);
    }
};
} // namespace

TVGInfoView::TVGInfoView(EPG::TVG tvg, M3U::Playlist playlist, GuideScreenServices services, QWidget* parent)
    : QWidget(parent), tvg_(std::move(tvg)), playlist_(std::move(playlist)), services_(std::move(services))
{
    auto* background = new ThickBackground(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);
    layout_ = new QVBoxLayout(background);
    layout_->setContentsMargins(0, 15, 0, 0);
    // The header's face is drawn into the tilting picture each time it has read its source.
    card_ = new TVGURLCardLabel(std::nullopt, tvg_.url, {playlist_}, services_, this);
    // The card sits in no layout, so its size is set by hand; it matches the header's 220 by 80
    // and the picture fits without scaling.
    card_->resize(220, 80);
    card_->hide();
    rebuild();
}

TVGInfoView::~TVGInfoView() = default;

void TVGInfoView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The card is told to load on every show, the guide only while none is known. A failed read or
    // one that found no guide is therefore tried again at the next show.
    card_->load();
    if (!guide_)
        loadGuide();
}

void TVGInfoView::loadGuide()
{
    auto ticket = loading_.begin(this);
    // Everything the coroutine needs comes in as parameters, which live in its frame; captures
    // would be gone after the first suspension.
    [](platform::concurrency::LatestRequest::TargetTicket<TVGInfoView> ticket, TVGGuideRequest request,
       std::shared_ptr<platform::sql::DatabasePool> pool) -> QCoro::Task<> {
        TVGGuideRequest::Value value;
        try {
            auto reading = request.fetchAsync(pool);
            value = co_await reading;
        } catch (const std::exception&) {
            co_return; // the sections that need it stay hidden
        }
        // The page may have been destroyed during the read, so no member is touched before this
        // check.
        auto* self = ticket.target();
        if (!self)
            co_return;
        // Both results are stored before rebuild(), which reads them, and loaded() comes last so
        // that listeners find the new rows.
        self->guide_ = std::move(value.guide);
        self->sibilings_ = std::move(value.sibilings);
        self->rebuild();
        emit self->loaded();
    }(ticket, TVGGuideRequest{tvg_}, services_.database);
}

// Replaces the whole list instead of patching it. The fields it reads decide which sections exist,
// so any change to them needs another call to become visible.
void TVGInfoView::rebuild()
{
    if (list_) {
        layout_->removeWidget(list_);
        // Deferred deletion keeps the old list alive until control returns to the event loop;
        // list_ gets its successor further down.
        list_->deleteLater();
    }
    // Read at each rebuild: switching the setting while the page is open changes nothing until the
    // next one.
    const bool developerMode = platform::settings::AppDefaults<bool>(platform::settings::defaults::mainDeveloperMode,
                                                                     platform::settings::keys::mainDeveloperMode)
                                   .value();
    QList<QWidget*> sections;
    // Appends as it creates, so the order of the calls below is the order on the page.
    auto section = [&](std::optional<QString> title, IFSectionStyle style, QList<QWidget*> content) {
        auto* made = new IFSection(std::move(title), style, Qt::AlignLeft, 8, content);
        sections.append(made);
        return made;
    };

    QList<QWidget*> first;
    if (tvg_.dateUpdated)
        first << new IFHLabel(tr("Updated"), GuideDateTexts::longDateTime(*tvg_.dateUpdated)) << divider();
    // The address as shown hides its credentials; the button copies it whole.
    first << new IFHLabel(M3U::maskedLinkText(tvg_.url), new URLCopyButton(tvg_.url));
    section(std::nullopt, IFSectionStyle::visible, first);

    if (tvg_.generatorInfo) {
        section(tr("Generator Info"), IFSectionStyle::visible,
                {new IFHLabel(tr("Name"), tvg_.generatorInfo->name), divider(), new IFHLabel(tr("URL"), tvg_.generatorInfo->url)});
    }
    // Unset means not read yet and empty means no other source; either way the section is left
    // out.
    if (sibilings_ && !sibilings_->empty()) {
        auto* strip = new QWidget;
        auto* row = new QHBoxLayout(strip);
        row->setContentsMargins(12, 0, 12, 0);
        row->setSpacing(12);
        for (const EPG::TVG& sibling : *sibilings_) {
            auto* face = new TVGURLCardLabel(std::nullopt, sibling.url, {playlist_}, services_, strip);
            face->setFixedSize(170, 80);
            row->addWidget(face);
        }
        row->addStretch();
        auto* scroller = new QScrollArea;
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // With both bars off the strip has no visible scroll control, and its height is fixed at
        // 84 to hold cards 80 high.
        scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroller->setWidget(strip);
        // Lets the strip grow to the full viewport width, where the trailing stretch keeps a few
        // cards at the left.
        scroller->setWidgetResizable(true);
        scroller->setFixedHeight(84);
        scroller->viewport()->setAutoFillBackground(false);
        strip->setAutoFillBackground(false);
        auto* made = section(tr("Associated Guide"), IFSectionStyle::hidden, {scroller});
        made->setContentsMargins(0, 0, 0, 20);
    }
    if (developerMode) {
        if (tvg_.response) {
            QList<QWidget*> rows{new IFHLabel(QStringLiteral("Status Code"), QString::number(tvg_.response->statusCode))};
            if (tvg_.response->etag)
                rows << divider() << new IFHLabel(QStringLiteral("ETag"), *tvg_.response->etag);
            section(tr("HTTP Response"), IFSectionStyle::visible, rows);
        }
        QList<QWidget*> checksums;
        for (int i = 0; i < tvg_.checksums.size(); ++i) {
            // Puts a divider before every row but the first, so three checksums get two lines. The
            // rows are numbered from 1.
            if (i > 0)
                checksums << divider();
            checksums << new IFHLabel(QString::number(i + 1), tvg_.checksums[i]);
        }
        section(tr("Checksums"), IFSectionStyle::visible, checksums);
        if (guide_) {
            QList<QWidget*> rows;
            if (guide_->id)
                rows << new IFHLabel(tr("Guide"), QString::number(*guide_->id)) << divider();
            if (guide_->dateUpdated)
                rows << new IFHLabel(tr("Updated"), GuideDateTexts::longDateTime(*guide_->dateUpdated));
            section(tr("Guide"), IFSectionStyle::visible, rows);
        }
    }

    auto* header = new ParallaxEffect(2, 0.8);
    header->setFixedSize(220, 80);
    // The header is the connection's context, so the connection ends with that header and a later
    // load cannot reach a deleted one. The card lives on and gains a new connection at each
    // rebuild.
    connect(card_, &TVGURLCardLabel::loaded, header, [this, header] { header->setPixmap(cardPicture()); });
    // Gives the new header a picture at once, in whatever state the card is; the connection above
    // refreshes it after a load.
    header->setPixmap(cardPicture());
    list_ = new IFList(header, sections);
    list_->setObjectName(QStringLiteral("infoList"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->viewport()->setAutoFillBackground(false);
    layout_->addWidget(list_);
}

QPixmap TVGInfoView::cardPicture() const
{
    // Drawn without a window background, so the rounded corners stay clear.
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels: at a ratio of 1.5 the 220 by 80 card needs 330 by 120.
    // Setting the ratio on it then lets the drawing go on in logical units.
    QPixmap picture(card_->size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    card_->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

QStringList TVGInfoView::sectionTitles() const
{
    QStringList titles;
    for (const IFSection* made : list_->findChildren<IFSection*>()) {
        // isHidden() is true only for a section hidden explicitly, so titles are reported even
        // while the page itself is not on screen.
        if (!made->parent() || made->isHidden())
            continue;
        titles << (made->header() ? made->header()->text() : QString());
    }
    return titles;
}

QList<QPair<QString, QString>> TVGInfoView::rows() const
{
    QList<QPair<QString, QString>> texts;
    for (const IFHLabel* row : list_->findChildren<IFHLabel*>()) {
        // A value view that is not a QLabel gives an empty text, but its row is still listed.
        const auto* value = qobject_cast<const QLabel*>(row->valueView());
        texts.append({row->titleLabel()->text(), value ? value->text() : QString()});
    }
    return texts;
}
