/*
 * Collects a portal's address, MAC and title and subscribes to it. A press validates the fields
 * first, and only a valid portal starts the coroutine. That moves the session to starting, awaits
 * the manager, then closes the form or reports the error, and sets idle in both cases.
 */
#include "app/playlists/NewStalkerView.h"

#include "app/storage/manager/M3UManager.h"
#include "platform/ui/controls/Fields.h"
#include "platform/ui/controls/FormView.h"

NewStalkerView::NewStalkerView(M3U::Manager& manager, QWidget* parent)
    : NewSourceForm(tr("New Stalker Portal"), manager, parent), url_(makeField(tr("playlist url"))),
      mac_(makeField(tr("mac address"))), title_(makeField(tr("playlist title")))
{
    ui::FormSection* first = formView()->addSection();
    first->addRow(url_);
    first->addRow(mac_);
    first->addRow(title_);
    addColorSection();
    addSubscribeSection();
}

UserInput::STBPlaylistRaw NewStalkerView::playlistInput() const
{
    return {title_->text(), url_->text(), mac_->text()};
}

void NewStalkerView::subscribe()
{
    STB::Portal portal;
    try {
        portal = playlistInput().validate();
    } catch (const UserInput::Error& error) {
        // Bad input ends here, before the session leaves idle, so the form stays open for a
        // correction.
        reportFailure(error.localizedDescription());
        return;
    }
    QCoro::Task<> task = run(session(), &manager(), std::move(portal), colorValue(selectedColor()));
    Q_UNUSED(task); // runs to its end on its own, with or without the form
}

// Static and handed the shared session, so no step after the await touches the form.
QCoro::Task<> NewStalkerView::run(std::shared_ptr<SubscribeSession> session, M3U::Manager* manager, STB::Portal portal,
                                  qint64 color)
{
    session->setState(SubscribeState::starting);
    try {
        QCoro::Task<M3U::Playlist> subscribing = manager->subscribe(portal, color, true);
        co_await subscribing;
        session->close();
    } catch (...) {
        reportFailure(std::current_exception());
    }
    session->setState(SubscribeState::idle);
}
