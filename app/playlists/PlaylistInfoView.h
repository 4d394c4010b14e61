#pragma once

#include "app/playlists/PlaylistInfoFacts.h"
#include "app/storage/manager/M3UPlaylistEdits.h"
#include "platform/ui/navigation/NavigationController.h"

#include <functional>
#include <optional>

class CapsuleButton;
class IFHLabel;
class M3URefreshFrequencyMenu;
class QVBoxLayout;

// Everything known about one stored playlist: its card, name and address (credentials hidden,
// the copy button copying it whole), properties, and the settings kept outside the edit form:
// visible groups, update frequency, user agent; the thumbnails' space and the guide sources.
class PlaylistInfoView : public ui::NavigationController {
    Q_OBJECT
public:
    struct Context {
        PlaylistInfoFacts::Inputs inputs;
        M3U::PlaylistEdits edits;
        // Makes the card of one guide source (the guide screens' card button).
        std::function<QWidget*(const QUrl& guideURL)> makeGuideCard;
        // Opens the groups chooser over this sheet.
        std::function<void(const M3U::Playlist&, ui::ViewController* over)> showGroups;
    };

    PlaylistInfoView(M3U::Playlist playlist, std::optional<Subscription> subscription, Context context,
                     QWidget* parent = nullptr);

    const PlaylistInfoFacts& facts() const { return facts_; }
    // The row titled `title`, or none when the sheet does not show it.
    IFHLabel* row(const QString& title) const;
    QList<QWidget*> guideCards() const { return guideCards_; }
    std::optional<QString> thumbnailSpace() const { return thumbnailSpace_; }
    // The user-agent alert's "Confirm": stores the text unless it is the stored one.
    void confirmUserAgent(const QString& text);
    QString typedUserAgent() const { return typedUserAgent_; }

signals:
    void thumbnailSpaceMeasured();
    void userAgentSaveFinished(bool stored);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void askUserAgent();
    void measureThumbnails();

    M3U::Playlist playlist_;
    Context context_;
    PlaylistInfoFacts facts_;
    QString typedUserAgent_;
    std::optional<QString> thumbnailSpace_;
    bool measured_ = false;
    QList<IFHLabel*> rows_;
    QList<QWidget*> guideCards_;
    CapsuleButton* userAgentButton_ = nullptr;
    QVBoxLayout* settingsColumn_ = nullptr;
};
