#pragma once

#include "app/playlists/NewSourceForm.h"
#include "app/playlists/UserInput.h"

#include <QCoroTask>

class QAbstractButton;
class QFileDialog;
class QLabel;
namespace ui {
class FormSection;
}

// The form that adds an M3U or plain-text playlist, by address or from picked files, with its
// colour and whether it is shared across the user's devices or kept on this one.
class NewPlaylistView : public NewSourceForm {
    Q_OBJECT
public:
    NewPlaylistView(UserInput::SubscribeType subscribeType, M3U::Manager& manager, QWidget* parent = nullptr);

    UserInput::SubscribeType subscribeType() const { return subscribeType_; }
    UserInput::M3UPlaylistRaw playlistInput() const;
    const UserInput::DocumentPicker& documentInput() const { return documentInput_; }
    bool pushToICloud() const { return pushToICloud_; }

    // Files chosen in the picker: appended unless listed already.
    void addPickedFiles(const QList<QUrl>& urls);
    // A row's remove button.
    void removePickedFile(const QUrl& url);
    // "Select File ...": shows the picker, or takes the flag back down.
    void toggleDocumentPicker();
    QFileDialog* documentPicker() const;
    // The sync row: a rigid tap, then the choice flips.
    void togglePushToICloud();

    ui::TextField* urlField() const { return url_; }
    ui::TextField* titleField() const { return title_; }
    QAbstractButton* syncRow() const { return syncRow_; }
    QLabel* syncFooter() const;

protected:
    void subscribe() override;

private:
    void subscribeFromURL();
    void subscribeFromFiles();
    static QCoro::Task<> runFromURL(std::shared_ptr<SubscribeSession> session, M3U::Manager* manager,
                                    UserInput::M3UPlaylistRaw::ValidationResult input, qint64 color, bool shared);
    static QCoro::Task<> runFromFiles(std::shared_ptr<SubscribeSession> session, M3U::Manager* manager, QList<QUrl> files,
                                      qint64 color, bool shared);
    void rebuildFileRows();
    void showPushToICloud();

    UserInput::SubscribeType subscribeType_;
    UserInput::DocumentPicker documentInput_;
    bool pushToICloud_ = true;
    ui::TextField* url_ = nullptr;
    ui::TextField* title_ = nullptr;
    ui::FormSection* first_ = nullptr;
    ui::FormSection* sync_ = nullptr;
    QAbstractButton* syncRow_ = nullptr;
};

// The title of a picked file: its name without the last extension ("a.b.m3u" gives "a.b").
QString playlistTitle(const QUrl& file);
// The alert text naming the files that were not added.
QString notAddedMessage(const QList<QUrl>& files);
