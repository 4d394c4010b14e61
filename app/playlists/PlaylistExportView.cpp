/*
 * Exports one playlist as a file in a chosen format. The cards set exportType_, which decides the
 * file name on the button; a press encodes the playlist in a coroutine, then save asks for a place
 * and writes the bytes. generation_ ties each encoding to the choice it was started for, so a late
 * result is dropped. processingChanged swaps the button's icon and name for the spinner. The sheet
 * closes itself only after a successful write; a cancelled dialog or a failure leaves it open.
 */
#include "app/playlists/PlaylistExportView.h"

#include "app/model/export/M3UEncoder.h"
#include "app/storage/manager/M3UPlaylistExport.h"
#include "platform/color/AppColor.h"
#include "platform/errors/ErrorHandle.h"
#include "platform/ui/controls/SpinnerView.h"
#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

using ExportType = PlaylistExportView::ExportType;
// Also the order of the cards from left to right.
constexpr ExportType allTypes[] = {ExportType::m3uPlaylist, ExportType::plainText};

// One format card: its title over a check, on a grey rounded box.
class ExportTypeCard : public QAbstractButton {
public:
    // The card keeps no selected flag of its own. It asks this function on each paint, so the
    // view's exportType_ stays the one source, and a change needs an update of the cards.
    ExportTypeCard(ExportType type, std::function<bool()> selected) : type_(type), selected_(std::move(selected))
    {
        setFixedSize(160, 80);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(PlaylistExportView::title(type));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 20, 20);
        p.fillPath(box, QColor(128, 128, 128, 153));
        QFont font = ui::Font::preferred(ui::TextStyle::Body);
        font.setWeight(QFont::DemiBold);
        p.setFont(font);
        p.setPen(QColor(255, 255, 255, 230));
        const int textHeight = QFontMetrics(font).height();
        // Centres title, a gap of 8 and a 32 pixel check as one block. With text 20 high in the 80
        // high card, top is 10 and the check spans 38 to 70.
        const int top = (height() - textHeight - 8 - 32) / 2;
        p.drawText(QRect(0, top, width(), textHeight), Qt::AlignCenter, PlaylistExportView::title(type_));
        const bool on = selected_();
        const auto symbol = on ? ui::SymbolImage::system(QStringLiteral("checkmark.circle.fill"),
                                                         platform::color::AppColor::shared().accentColor())
                               : ui::SymbolImage::system(QStringLiteral("circle"), QColor(255, 255, 255, 128));
        // Without a symbol the card still shows its title.
        if (symbol)
            p.drawPixmap(QRect((width() - 32) / 2, top + textHeight + 8, 32, 32), symbol->pixmap(32, devicePixelRatioF()));
    }

private:
    ExportType type_;
    std::function<bool()> selected_;
};

// The export button: the file name and a download symbol, or a spinner, on an accent-tinted box.
class ExportButton : public QAbstractButton {
public:
    ExportButton()
    {
        setFixedSize(332, 52);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Paints the tinted box alone; icon, name and spinner are child widgets that the view's
        // constructor lays out on top.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor tint = platform::color::AppColor::shared().accentColor();
        tint.setAlphaF(0.2);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 20, 20);
        p.fillPath(box, tint);
    }
};

std::optional<QString> askWhereToSave(QWidget* parent, const QString& suggestedPath)
{
    const QString path = QFileDialog::getSaveFileName(parent, QObject::tr("Export as"), suggestedPath);
    // The dialog returns an empty path when the user cancels, which becomes no value here.
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

} // namespace

PlaylistExportView::PlaylistExportView(M3U::Playlist playlist, std::shared_ptr<platform::sql::DatabasePool> database,
                                       QWidget* parent)
    : ui::NavigationController(new ui::ViewController, parent), playlist_(std::move(playlist)), database_(std::move(database)),
      chooseLocation_(askWhereToSave)
{
    // Captures the database pool and not the view, so an encoding under way does not need the view
    // to stay alive.
    encode_ = [database = database_](M3U::Playlist playlist, QString type) {
        return M3UPlaylistExport::exportPlaylist(std::move(playlist), std::move(type), database);
    };
    setSheetDetents({ui::SheetDetent{280.0 / 844.0}});
    ui::ViewController* page = topViewController();
    page->navigationItem()->setLargeTitleDisplayMode(ui::NavigationItem::LargeTitleDisplayMode::Never);
    auto* heading = new QLabel(tr("Export as"));
    heading->setFont(ui::Font::preferred(ui::TextStyle::Headline));
    page->navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::withCustomView(heading));
    QPointer<PlaylistExportView> self(this);
    page->navigationItem()->setRightBarButtonItem(ui::BarButtonItem::withImage(QStringLiteral("xmark.circle.fill"), [self] {
        if (self)
            self->dismiss(true);
    }));

    auto* cardsRow = new QHBoxLayout;
    cardsRow->setSpacing(18);
    cardsRow->addStretch();
    for (ExportType type : allTypes) {
        auto* card = new ExportTypeCard(type, [self, type] { return self && self->exportType_ == type; });
        // This connection has the view as its context and ends with it, so the bare pointer is
        // enough here; the card's own closure above uses the guarded one.
        connect(card, &QAbstractButton::clicked, this, [this, type] { setExportType(type); });
        cards_.append(card);
        cardsRow->addWidget(card);
    }
    cardsRow->addStretch();

    exportButton_ = new ExportButton;
    auto* inside = new QHBoxLayout(exportButton_);
    inside->setAlignment(Qt::AlignCenter);
    auto* icon = new QLabel;
    if (auto symbol = ui::SymbolImage::system(QStringLiteral("arrow.down.to.line.compact"),
                                              platform::color::AppColor::shared().accentColor()))
        icon->setPixmap(symbol->pixmap(18, devicePixelRatioF()));
    exportLabel_ = new QLabel;
    exportLabel_->setTextFormat(Qt::PlainText);
    QFont labelFont = ui::Font::system(18, QFont::Medium);
    exportLabel_->setFont(labelFont);
    ui::setThemedRole(exportLabel_, QPalette::WindowText, [](const ui::Palette&) { return ui::Theme::shared().accentColor(); });
    spinner_ = new ui::SpinnerView;
    spinner_->setFixedSize(22, 22);
    spinner_->hide();
    for (QWidget* part : {static_cast<QWidget*>(icon), static_cast<QWidget*>(exportLabel_), static_cast<QWidget*>(spinner_)}) {
        // Without this the labels and the spinner would lie between the pointer and the button and
        // could take its presses.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        inside->addWidget(part);
    }
    connect(exportButton_, &QAbstractButton::clicked, this, &PlaylistExportView::exportPlaylist);

    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->addLayout(cardsRow);
    column->addWidget(exportButton_, 0, Qt::AlignHCenter);
    column->addStretch();
    exportLabel_->setText(buttonText());
    // Exactly one side is visible at a time: icon and name at rest, the spinner while encoding.
    connect(this, &PlaylistExportView::processingChanged, this, [icon, this](bool processing) {
        icon->setVisible(!processing);
        exportLabel_->setVisible(!processing);
        spinner_->setVisible(processing);
    });
}

QString PlaylistExportView::title(ExportType type)
{
    return type == ExportType::plainText ? tr("Plain Text") : tr("M3U Playlist");
}

// Turns a title into a single file name by replacing unwanted characters one for one with a dash.
// "../News" as M3U gives "-.-News.m3u": the first dot would hide the file, the second is no longer
// at the start, and the slash would split the path.
QString PlaylistExportView::defaultFilename(const QString& title, ExportType type)
{
    // A name that hides itself (a leading dot) or shows other than it is (a line break, a
    // direction override reordering "gpj.m3u" on screen) is no name a user would pick.
    auto misleading = [](QChar c) {
        const char16_t u = c.unicode();
        const bool bidiControl = u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E)
                                 || (u >= 0x2066 && u <= 0x2069);
        // The Unicode line and paragraph separators have categories of their own, so the control
        // character test below would miss them; it does catch an ordinary newline.
        return bidiControl || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph;
    };
    QString name;
    name.reserve(title.size());
    for (QChar c : title) {
        const bool hiddenStart = name.isEmpty() && c == u'.';
        // The loop walks UTF-16 units. The two halves of an emoji match none of these tests and
        // pass through together.
        name += (c == u'/' || c.category() == QChar::Other_Control || misleading(c) || hiddenStart) ? QChar(u'-') : c;
    }
    // Only an empty title gets here, since each character leaves one behind: "/" alone becomes
    // "-".
    if (name.isEmpty())
        name = QStringLiteral("Playlist");
    return name + (type == ExportType::plainText ? QStringLiteral(".txt") : QStringLiteral(".m3u"));
}

QString PlaylistExportView::buttonText() const
{
    // Used both as the button's label and as the name offered in the save dialog, so the two
    // agree.
    return defaultFilename(playlist_.title, exportType_);
}

void PlaylistExportView::setExportType(ExportType type)
{
    // Pressing the card already chosen must not drop an export under way.
    if (type == exportType_)
        return;
    exportType_ = type;
    // Bytes still being made for the other format are dropped when they arrive.
    ++generation_;
    // The dropped run returns before it would reset this, so the button is freed here and a new
    // export can start at once.
    setProcessing(false);
    exportLabel_->setText(buttonText());
    for (QAbstractButton* card : cards_)
        card->update();
    emit exportTypeChanged(type);
}

void PlaylistExportView::setProcessing(bool processing)
{
    // The signal goes out on real changes only.
    if (processing_ == processing)
        return;
    processing_ = processing;
    emit processingChanged(processing);
}

void PlaylistExportView::exportPlaylist()
{
    if (processing_)
        return;
    setProcessing(true);
    // Say this run gets ticket 5. If the format changes meanwhile, generation_ becomes 6, and the
    // result carrying 5 no longer matches.
    const quint64 ticket = ++generation_;
    const QString type = exportType_ == ExportType::plainText ? M3UExportType::plainText : M3UExportType::m3uPlaylist;
    QPointer<PlaylistExportView> self(this);
    // Playlist and encoder go along as copies, because the view may be deleted while the encoding
    // runs.
    M3U::Playlist playlist = playlist_;
    Encoder encode = encode_;
    platform::ErrorHandle::perform(
        std::nullopt, platform::ErrorPolicy::alert(),
        std::function<QCoro::Task<>()>([self, ticket, type, playlist, encode]() -> QCoro::Task<> {
            std::optional<QByteArray> bytes;
            std::optional<QString> failure;
            try {
                QCoro::Task<QByteArray> encoding = encode(playlist, type);
                bytes = co_await encoding;
            } catch (...) {
                // Caught here and not left to perform, so that a dropped run stays silent and a
                // current one gets its own alert title and a finished signal.
                failure = platform::ErrorHandle::describe(std::current_exception());
            }
            // The pointer is tested first, as the ticket can be compared only on a living view. A
            // dropped run emits no finished signal.
            if (!self || self->generation_ != ticket)
                co_return;
            self->setProcessing(false);
            if (failure) {
                platform::Utility::handle(tr("Export Failed"), failure, platform::ErrorPolicy::alert());
                emit self->finished(std::nullopt);
                co_return;
            }
            // Without a failure the await has returned, so bytes holds a value here.
            self->save(*bytes);
        }),
        {});
}

void PlaylistExportView::save(const QByteArray& bytes)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A playlist titled "News" in plain text is offered as "News.txt" in the documents folder.
    const std::optional<QString> path = chooseLocation_(this, folder + u'/' + buttonText());
    // Cancelling is no error: no alert, and the sheet stays open for another try.
    if (!path) {
        emit finished(std::nullopt);
        return;
    }
    // QSaveFile writes to a temporary file and puts it in place on commit. The checks stop at the
    // first failure, so a short write is never committed and a file already at that path keeps its
    // content.
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        platform::Utility::presentAlert(tr("Save error ") + file.errorString(), std::nullopt);
        emit finished(std::nullopt);
        return;
    }
    // The path is announced before the sheet starts to close.
    emit finished(*path);
    dismiss(true);
}
