/*
 * Lays out the information sheet of one stored playlist from facts worked out once, then keeps two
 * parts of it up to date. The first showing measures the thumbnails' folder off the GUI thread,
 * and a signal then reveals the row hidden until that moment. The user agent button opens an alert
 * whose confirmation saves the text and, once stored, updates the sheet's playlist and the button.
 * The rows are collected in rows_ as they are made, which is where a lookup by title finds them.
 */
#include "app/playlists/PlaylistInfoView.h"

#include "app/playlists/SheetSave.h"

#include "app/indexing/M3UIndexingManager.h"
#include "app/playlists/M3UPlaylistCard.h"
#include "app/playlists/M3URefreshFrequencyMenu.h"
#include "app/ui/CapsuleButton.h"
#include "app/ui/IFHLabel.h"
#include "app/ui/IFList.h"
#include "app/ui/IFSection.h"
#include "app/ui/URLCopyButton.h"
#include "platform/concurrency/RunOffThread.h"
#include "platform/errors/ErrorHandle.h"
#include "platform/errors/Logger.h"
#include "platform/storage/FileManager.h"
#include "platform/text/SharedText.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/theme/Theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QFrame* rowDivider()
{
    auto* line = new QFrame;
    line->setFixedHeight(1);
    // A plain child widget paints its palette's Window colour only with this set; without it the
    // line would not show.
    line->setAutoFillBackground(true);
    ui::setThemedRole(line, QPalette::Window, &ui::Palette::separator);
    return line;
}

QLabel* plainText(const QString& text)
{
    auto* label = new QLabel(text);
    // Keeps a text that contains tags from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Rows separated by dividers; the divider before a hidden row goes with it.
QList<QWidget*> withDividers(const QList<QWidget*>& rows)
{
    QList<QWidget*> content;
    for (QWidget* row : rows) {
        // The first row gets no divider, so three rows make two dividers, each belonging to the
        // row below it.
        if (!content.isEmpty()) {
            QFrame* divider = rowDivider();
            divider->setVisible(!row->isHidden());
            // The row carries its divider as a property, so setRowShown can find it later without
            // another list.
            row->setProperty("divider", QVariant::fromValue<QWidget*>(divider));
            content.append(divider);
        }
        content.append(row);
    }
    return content;
}

void setRowShown(QWidget* row, bool shown)
{
    row->setVisible(shown);
    // The first row of a section has no divider, so the pointer may be null.
    if (auto* divider = row->property("divider").value<QWidget*>())
        divider->setVisible(shown);
}

} // namespace

// Members are initialised in the order the header declares them, not the order written here. The
// facts read playlist_ and context_, and the typed text reads playlist_, so those two must stay
// declared first. The facts are a snapshot: a later save changes playlist_ but not facts_.
PlaylistInfoView::PlaylistInfoView(M3U::Playlist playlist, std::optional<Subscription> subscription, Context context,
                                   QWidget* parent)
    : ui::NavigationController(new ui::ViewController, parent), playlist_(std::move(playlist)), context_(std::move(context)),
      facts_(PlaylistInfoFacts::make(playlist_, subscription, context_.inputs)),
      typedUserAgent_(playlist_.configuration.userAgent.value_or(QString()))
{
    setSheetDetents({ui::SheetDetent::medium(), ui::SheetDetent::large()});
    ui::ViewController* page = topViewController();
    page->navigationItem()->setLargeTitleDisplayMode(ui::NavigationItem::LargeTitleDisplayMode::Never);
    // Both helpers record the row they make; a row built without them could not be found by row().
    const auto addRow = [this](const QString& title, QWidget* value) {
        auto* row = new IFHLabel(title, value);
        rows_.append(row);
        return row;
    };
    const auto addTextRow = [this](const QString& title, const QString& value) {
        auto* row = new IFHLabel(title, value);
        rows_.append(row);
        return row;
    };

    // The address: shown decoded with its credentials hidden; the button copies it whole. It may
    // break after its separators, so a long address wraps in a narrow sheet.
    QString breakable = facts_.urlText;
    // Puts a zero-width space after each separator, so "a/b?c=d" gets three places to break. The
    // row lookup has to strip these characters again.
    for (const QChar separator : {u'/', u'?', u'&', u'='})
        breakable.replace(separator, QString(separator) + QChar(0x200B));
    auto* urlRow = addRow(facts_.urlText, new URLCopyButton(playlist_.url));
    urlRow->titleLabel()->setText(breakable);
    urlRow->titleLabel()->setTextFormat(Qt::PlainText);
    urlRow->titleLabel()->setWordWrap(true);
    auto* basics = new IFSection(std::nullopt, IFSectionStyle::focusable, Qt::AlignLeft, 8,
                                 withDividers({addTextRow(tr("Name"), facts_.name), urlRow}));

    QList<QWidget*> properties{addTextRow(tr("Kind"), facts_.kind)};
    if (facts_.size)
        properties.append(addTextRow(tr("Size"), *facts_.size));
    properties.append(addTextRow(tr("Sync"), facts_.sync));
    properties.append(addTextRow(tr("Updated"), facts_.updated));
    properties.append(addTextRow(tr("Created"), facts_.created));
    if (facts_.createdBy)
        properties.append(addTextRow(tr("Created by"), *facts_.createdBy));
    if (facts_.etag) {
        QLabel* etag = plainText(*facts_.etag);
        etag->setWordWrap(true);
        etag->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        properties.append(addRow(tr("Etag"), etag));
    }
    auto* propertiesSection = new IFSection(tr("Properties"), IFSectionStyle::focusable, Qt::AlignLeft, 8, withDividers(properties));

    // Becomes null when the sheet is destroyed; the callbacks holding it test it before they touch
    // a member.
    QPointer<PlaylistInfoView> self(this);
    QList<QWidget*> settings;
    if (facts_.managesGroups) {
        auto* groups = new CapsuleButton(tr("Settings"));
        connect(groups, &QPushButton::clicked, this, [self] {
            // The function may be unset, and calling an empty std::function throws.
            if (self && self->context_.showGroups)
                self->context_.showGroups(self->playlist_, self);
        });
        settings.append(addRow(tr("Groups Manage"), groups));
    }
    // The menu starts from the frequency already resolved in the facts, which may be the app's and
    // not the playlist's own.
    settings.append(addRow(tr("Update Frequency"), new M3URefreshFrequencyMenu(playlist_, facts_.frequency, context_.edits)));
    userAgentButton_ = new CapsuleButton(facts_.userAgentLabel);
    connect(userAgentButton_, &QPushButton::clicked, this, &PlaylistInfoView::askUserAgent);
    settings.append(addRow(tr("User Agent"), userAgentButton_));
    auto* space = new CapsuleButton(QString());
    space->setTextColor(QColor(0xFF, 0x2D, 0x55));
    IFHLabel* spaceRow = addRow(tr("Thumbnails used space"), space);
    // Hidden before withDividers runs, so that its divider starts hidden as well.
    spaceRow->hide();
    settings.append(spaceRow);
    // The row is the connection's context, so the connection ends with the row. When the
    // measurement brought no size, the handler returns early and the row stays hidden.
    connect(this, &PlaylistInfoView::thumbnailSpaceMeasured, spaceRow, [spaceRow, space, self] {
        if (!self || !self->thumbnailSpace_)
            return;
        space->setText(*self->thumbnailSpace_);
        // Makes the layout read the size hint again, now that the button has a text.
        space->updateGeometry();
        setRowShown(spaceRow, true);
    });
    auto* settingsSection = new IFSection(tr("Settings"), IFSectionStyle::visible, Qt::AlignLeft, 8, withDividers(settings));

    QList<QWidget*> sections{basics, propertiesSection, settingsSection};
    // The strip needs both guide addresses and a way to make their cards; without either the whole
    // section is left out.
    if (!facts_.guideURLs.isEmpty() && context_.makeGuideCard) {
        auto* strip = new QWidget;
        auto* row = new QHBoxLayout(strip);
        row->setContentsMargins(12, 0, 12, 0);
        row->setSpacing(12);
        for (const QUrl& url : facts_.guideURLs) {
            QWidget* card = context_.makeGuideCard(url);
            card->setFixedSize(170, 80);
            guideCards_.append(card);
            row->addWidget(card);
        }
        // Takes up the spare width, so that a few cards stay together at the left.
        row->addStretch();
        auto* scroller = new QScrollArea;
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setWidget(strip);
        scroller->setWidgetResizable(true);
        scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The cards are 80 high, which leaves 16 pixels to spare in the strip.
        scroller->setFixedHeight(96);
        scroller->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
        sections.append(new IFSection(tr("url-tvgs"), IFSectionStyle::hidden, Qt::AlignLeft, 8, {scroller}));
    }
    auto* spacer = new QWidget;
    spacer->setFixedHeight(24);
    sections.append(spacer);

    auto* list = new IFList(new M3UPlaylistCard(playlist_), sections);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 15, 0, 0);
    layout->addWidget(list);
}

// Titles are compared without the zero-width spaces, so the address row answers to the plain
// urlText of the facts. Hidden rows are skipped, so the space row is not found before its size is
// known. When two rows share a title, the one made first wins.
IFHLabel* PlaylistInfoView::row(const QString& title) const
{
    for (IFHLabel* candidate : rows_)
        if (candidate->titleLabel()->text().remove(QChar(0x200B)) == title && !candidate->isHidden())
            return candidate;
    return nullptr;
}

void PlaylistInfoView::showEvent(QShowEvent* event)
{
    ui::NavigationController::showEvent(event);
    // A widget can be shown many times; the flag limits the measurement to the first, even if that
    // one finds no folder.
    if (!measured_) {
        measured_ = true;
        measureThumbnails();
    }
}

void PlaylistInfoView::measureThumbnails()
{
    const std::optional<QString> folder = M3UIndexingManager::directory(playlist_.url);
    // Without a folder no signal follows, and the space row stays hidden.
    if (!folder)
        return;
    QPointer<PlaylistInfoView> self(this);
    const QString path = *folder;
    platform::ErrorHandle::perform(std::nullopt, platform::ErrorPolicy::debug(),
                                   std::function<QCoro::Task<>()>([self, path]() -> QCoro::Task<> {
                                       // The work on the other thread gets only a copy of the path
                                       // and touches no widget.
                                       QCoro::Task<std::optional<QString>> measuring = platform::concurrency::runOffThread(
                                           [path] { return platform::storage::FileManager::directorySize(path); });
                                       const std::optional<QString> size = co_await measuring;
                                       // The sheet may have been closed during the wait, so it is
                                       // tested again before its members are used.
                                       if (!self)
                                           co_return;
                                       self->thumbnailSpace_ = size;
                                       // Sent even when the size is empty, so a listener has to
                                       // look at thumbnailSpace().
                                       emit self->thumbnailSpaceMeasured();
                                   }),
                                   {});
}

void PlaylistInfoView::askUserAgent()
{
    auto* alert = new ui::AlertController(tr("User Agent"), std::nullopt);
    QLineEdit* field = alert->addTextField([this](QLineEdit* edit) {
        edit->setPlaceholderText(tr("User Agent"));
        edit->setText(typedUserAgent_);
    });
    QPointer<PlaylistInfoView> self(this);
    // The typed text outlives "Cancel": the next alert of this sheet starts with it.
    connect(field, &QLineEdit::textChanged, this, [self](const QString& text) {
        if (self)
            self->typedUserAgent_ = text;
    });
    alert->addAction({platform::text::SharedText::cancel(), ui::AlertController::Action::Role::Cancel, {}});
    // The text comes from typedUserAgent_, which the textChanged handler keeps current, so the
    // alert's field need not be read here.
    alert->addAction({tr("Confirm"), ui::AlertController::Action::Role::Default, [self] {
                          if (self)
                              self->confirmUserAgent(self->typedUserAgent_);
                      }});
    present(alert, true);
}

void PlaylistInfoView::confirmUserAgent(const QString& text)
{
    typedUserAgent_ = text;
    // With "abc" stored, confirming "abc" ends here. With nothing stored, an empty text does not
    // count as equal and is still saved. This return and the next one send no
    // userAgentSaveFinished.
    if (playlist_.configuration.userAgent && *playlist_.configuration.userAgent == text)
        return;
    // The edit is addressed by the playlist's id, so a playlist without one cannot be saved.
    if (!playlist_.id)
        return;
    // The task works on copies of the edits, id and text, so the write does not depend on the
    // sheet's members.
    M3U::PlaylistEdits edits = context_.edits;
    const qint64 playlistId = *playlist_.id;
    runSheetSave(
        this, [edits, playlistId, text]() mutable { return edits.setUserAgent(playlistId, text); },
        [this, text](bool stored, const std::optional<QString>& failure) {
            if (failure)
                platform::Utility::handle(tr("Save Failed"), failure, platform::ErrorPolicy::alert());
            // Only a stored text reaches playlist_ and the button. After a failure both keep the
            // old value, while typedUserAgent_ keeps the new one for the next alert.
            if (stored) {
                // An empty text means no user agent of its own, and the button then reads
                // "Optional".
                playlist_.configuration.userAgent = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
                userAgentButton_->setText(playlist_.configuration.userAgent.value_or(tr("Optional")));
                userAgentButton_->updateGeometry();
            }
            emit userAgentSaveFinished(stored);
        });
}
