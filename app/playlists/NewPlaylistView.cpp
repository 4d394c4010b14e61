#include "app/playlists/NewPlaylistView.h"

#include "app/model/M3UPortal.h"
#include "app/model/download/M3UDecoder.h"
#include "app/playlists/DocumentPicker.h"
#include "app/playlists/PickedFileView.h"
#include "app/storage/manager/M3UManager.h"
#include "platform/text/Strings.h"
#include "platform/ui/controls/Fields.h"
#include "platform/ui/controls/FormView.h"
#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/services/Haptic.h"
#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

// The sync choice: a rounded bar with its title and a check mark that fills when on.
class SyncRow : public QAbstractButton {
public:
    explicit SyncRow(const bool* on, QWidget* parent = nullptr) : QAbstractButton(parent), on_(on), shown_(*on ? 1 : 0)
    {
        setText(NewPlaylistView::tr("Sync across devices"));
        setFont(ui::Font::preferred(ui::TextStyle::Headline));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        spring_.setEasingCurve(ui::Animation::easing(ui::Animation::Curve::CriticalSpring));
        connect(&spring_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            shown_ = value.toReal();
            update();
        });
    }
    QSize sizeHint() const override { return {200, markSide + 2 * vertical}; }

    // The choice changed: colour and mark spring over to it (a fifth of the player's spring).
    void follow()
    {
        spring_.stop();
        const qreal target = *on_ ? 1 : 0;
        if (!ui::Animation::enabled()) {
            shown_ = target;
            update();
            return;
        }
        spring_.setStartValue(shown_);
        spring_.setEndValue(target);
        spring_.setDuration(ui::Animation::springSettleMs / 5);
        spring_.start();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ui::Theme& theme = ui::Theme::shared();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 15, 15);
        p.fillPath(shape, theme.isDark() ? QColor(Qt::black) : QColor(Qt::white));

        const QColor foreground = mixed(theme.palette().systemGray, theme.accentColor(), shown_);
        const QRect content = rect().adjusted(horizontal, vertical, -horizontal, -vertical);
        p.setFont(font());
        p.setPen(foreground);
        p.drawText(content, Qt::AlignVCenter | Qt::AlignLeft, text());
        // The check mark fades in over the ring as the choice turns on, and out as it turns off.
        const QRect mark(content.right() - markSide + 1, content.center().y() - markSide / 2, markSide, markSide);
        if (shown_ < 1) {
            QColor ring = theme.palette().systemGray;
            ring.setAlphaF(0.2);
            p.setOpacity(1 - shown_);
            p.setPen(QPen(ring, 3));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(mark).adjusted(1.5, 1.5, -1.5, -1.5));
        }
        if (shown_ > 0) {
            p.setOpacity(shown_);
            p.drawPixmap(mark, ui::SymbolImage::named(QStringLiteral("checkmark.circle.fill"))
                                   ->withTint(theme.accentColor())
                                   .pixmap(markSide, devicePixelRatioF()));
        }
    }

private:
    static constexpr int markSide = 28;
    static constexpr int horizontal = 12;
    static constexpr int vertical = 6;
    static QColor mixed(const QColor& from, const QColor& to, qreal t)
    {
        return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t, from.greenF() + (to.greenF() - from.greenF()) * t,
                                from.blueF() + (to.blueF() - from.blueF()) * t, from.alphaF() + (to.alphaF() - from.alphaF()) * t);
    }
    const bool* on_;
    qreal shown_; // 0 off, 1 on, between while it springs
    QVariantAnimation spring_;
};

} // namespace

QString playlistTitle(const QUrl& file)
{
    const QString name = file.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

QString notAddedMessage(const QList<QUrl>& files)
{
    QStringList names;
    for (const QUrl& file : files)
        names.append(file.fileName());
    return platform::text::localized("'%1' was not added").arg(names.join(QStringLiteral(", ")));
}

NewPlaylistView::NewPlaylistView(UserInput::SubscribeType subscribeType, M3U::Manager& manager, QWidget* parent)
    : NewSourceForm(tr("New Playlist"), manager, parent), subscribeType_(subscribeType)
{
    first_ = formView()->addSection();
    if (subscribeType_ == UserInput::SubscribeType::newPlaylistFromURL) {
        url_ = makeField(tr("playlist url"));
        title_ = makeField(tr("playlist title"));
        first_->addRow(url_);
        first_->addRow(title_);
    } else {
        rebuildFileRows();
    }
    addColorSection();

    sync_ = formView()->addSection();
    sync_->setPlain(true);
    syncRow_ = new SyncRow(&pushToICloud_);
    connect(&ui::Theme::shared(), &ui::Theme::changed, syncRow_, qOverload<>(&QWidget::update)); // the accent
    connect(syncRow_, &QAbstractButton::clicked, this, [this] { togglePushToICloud(); });
    sync_->addRow(syncRow_);
    showPushToICloud();

    addSubscribeSection();
}

UserInput::M3UPlaylistRaw NewPlaylistView::playlistInput() const
{
    if (!url_)
        return {};
    return {title_->text(), url_->text()};
}

QLabel* NewPlaylistView::syncFooter() const { return sync_->footerLabel(); }

void NewPlaylistView::showPushToICloud()
{
    sync_->footerLabel()->setText(pushToICloud_ ? tr("add playlist across all your devices")
                                                : tr("add playlist to this device only"));
    sync_->footerLabel()->setVisible(true);
    static_cast<SyncRow*>(syncRow_)->follow();
}

void NewPlaylistView::togglePushToICloud()
{
    ui::Haptic::impact(ui::Haptic::Style::Rigid);
    pushToICloud_ = !pushToICloud_;
    showPushToICloud();
}

void NewPlaylistView::addPickedFiles(const QList<QUrl>& urls)
{
    DocumentPicker::append(documentInput_.pickedFileURLs, urls);
    rebuildFileRows();
}

void NewPlaylistView::removePickedFile(const QUrl& url)
{
    documentInput_.pickedFileURLs.removeAll(url);
    rebuildFileRows();
}

void NewPlaylistView::toggleDocumentPicker()
{
    documentInput_.shouldShowDocumentPicker = !documentInput_.shouldShowDocumentPicker;
    if (!documentInput_.shouldShowDocumentPicker || documentPicker())
        return;
    DocumentPicker::open(
        this, [this](const QList<QUrl>& urls) { addPickedFiles(urls); },
        [this] { documentInput_.shouldShowDocumentPicker = false; });
}

QFileDialog* NewPlaylistView::documentPicker() const
{
    return findChild<QFileDialog*>(QStringLiteral("DocumentPicker"), Qt::FindDirectChildrenOnly);
}

void NewPlaylistView::rebuildFileRows()
{
    for (QWidget* row : first_->rows())
        first_->removeRow(row);
    for (const QUrl& url : documentInput_.pickedFileURLs)
        first_->addRow(new PickedFileView(url, [this, url] { removePickedFile(url); }));
    first_->addButtonRow(tr("Select File ..."), [this] { toggleDocumentPicker(); });
}

void NewPlaylistView::subscribe()
{
    if (subscribeType_ == UserInput::SubscribeType::newPlaylistFromFile)
        subscribeFromFiles();
    else
        subscribeFromURL();
}

void NewPlaylistView::subscribeFromURL()
{
    UserInput::M3UPlaylistRaw::ValidationResult input;
    try {
        input = playlistInput().validate();
    } catch (const UserInput::Error& error) {
        reportFailure(error.localizedDescription());
        return;
    }
    QCoro::Task<> task = runFromURL(session(), &manager(), std::move(input), colorValue(selectedColor()), pushToICloud_);
    Q_UNUSED(task); // runs to its end on its own, with or without the form
}

void NewPlaylistView::subscribeFromFiles()
{
    if (documentInput_.pickedFileURLs.isEmpty()) {
        reportFailure(platform::text::localized("No file selected"));
        return;
    }
    QCoro::Task<> task =
        runFromFiles(session(), &manager(), documentInput_.pickedFileURLs, colorValue(selectedColor()), pushToICloud_);
    Q_UNUSED(task);
}

QCoro::Task<> NewPlaylistView::runFromURL(std::shared_ptr<SubscribeSession> session, M3U::Manager* manager,
                                          UserInput::M3UPlaylistRaw::ValidationResult input, qint64 color, bool shared)
{
    session->setState(SubscribeState::starting);
    try {
        M3U::Portal portal{input.url, std::nullopt, input.title};
        QCoro::Task<M3U::Playlist> subscribing = manager->subscribe(std::move(portal), color, shared, true);
        co_await subscribing;
        session->close();
    } catch (...) {
        reportFailure(std::current_exception());
    }
    session->setState(SubscribeState::idle);
}

QCoro::Task<> NewPlaylistView::runFromFiles(std::shared_ptr<SubscribeSession> session, M3U::Manager* manager,
                                            QList<QUrl> files, qint64 color, bool shared)
{
    session->setState(SubscribeState::starting);
    // One file at a time, so a run holds the bytes of one file only. Why a file failed is not
    // told: the alert names the files.
    QList<QUrl> failedURLs;
    for (const QUrl& file : files) {
        try {
            QCoro::Task<QByteArray> reading = M3UDecoder::readLocalBytes(file);
            QByteArray bytes = co_await reading;
            M3U::Portal portal{file, std::move(bytes), playlistTitle(file)};
            QCoro::Task<M3U::Playlist> subscribing = manager->subscribe(std::move(portal), color, shared, true);
            co_await subscribing;
        } catch (...) {
            failedURLs.append(file);
        }
    }
    session->setState(SubscribeState::idle);
    if (failedURLs.isEmpty())
        session->close();
    else
        reportFailure(notAddedMessage(failedURLs));
}
