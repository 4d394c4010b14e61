/*
 * Builds the sheets and alerts for one source and presents them, after checking that the
 * presenting controller is free. Sheets receive their playlist as an argument, while the alerts
 * look theirs up in the model's state and give up when it is absent. What the sheets need for
 * saving comes from the model's services, packed into a PlaylistEdits. Callbacks that may run
 * while a sheet is open reach the model through a QPointer.
 */
#include "app/playlists/SourceActionSheets.h"

#include "app/guidescreens/TVGURLCardButton.h"
#include "app/model/M3URefreshFrequency.h"
#include "app/playlists/M3UGroupsView.h"
#include "app/playlists/PlaylistEditView.h"
#include "app/playlists/PlaylistExportView.h"
#include "app/playlists/PlaylistInfoView.h"
#include "app/playlists/PlaylistsModel.h"
#include "app/playlists/SourceAlerts.h"
#include "app/storage/manager/M3UPlaylistEdits.h"
#include "platform/ui/presentation/AlertController.h"


namespace {

// Also false for a null `from`, so the functions below can be called without checking for a
// controller first. present() has no check of its own and must come after this one.
bool canPresent(ui::ViewController* from)
{
    return from && !from->presentedViewController();
}

ui::ViewController* present(ui::ViewController* sheet, ui::ViewController* from)
{
    from->present(sheet, true);
    return sheet;
}

// Makes a new object on each call, so a sheet gets its own edits built from the services as they
// are when it opens.
M3U::PlaylistEdits editsOf(const PlaylistsServices& services)
{
    return M3U::PlaylistEdits(services.playlistDatabase, &services.subscriptions, services.subscriptionStore);
}


} // namespace

ui::ViewController* SourceActionSheets::presentPlaylistInfo(PlaylistsModel& model, const M3U::Playlist& playlist,
                                                            const std::optional<Subscription>& subscription, ui::ViewController* from)
{
    if (!canPresent(from))
        return nullptr;
    // The sheet may outlast the model, so the groups callback below tests this pointer instead of
    // holding the reference.
    QPointer<PlaylistsModel> guard(&model);
    // The device identity, developer mode and refresh frequency are read here, when the sheet
    // opens, and passed in as values.
    PlaylistInfoView::Context context{
        {model.deviceIdentity(), model.developerModeEnabled.value(), M3U::storedAppRefreshFrequency()},
        editsOf(model.services()),
        [playlist, guide = model.services().guide](const QUrl& url) -> QWidget* {
            return new TVGURLCardButton(std::nullopt, url, {playlist}, std::nullopt, guide);
        },
        [guard](const M3U::Playlist& shown, ui::ViewController* over) {
            // The chooser goes over the controller the sheet passes in, not over `from`: `from` is
            // presenting the info sheet by then, so canPresent would refuse it.
            if (guard)
                presentGroupsChooser(*guard, shown, over);
        }};
    return present(new PlaylistInfoView(playlist, subscription, std::move(context)), from);
}

ui::ViewController* SourceActionSheets::presentGroupsChooser(PlaylistsModel& model, const M3U::Playlist& playlist,
                                                             ui::ViewController* from)
{
    if (!canPresent(from))
        return nullptr;
    return present(new M3UGroupsView(playlist, editsOf(model.services())), from);
}

ui::ViewController* SourceActionSheets::presentPlaylistEdit(PlaylistsModel& model, const M3U::Playlist& playlist,
                                                            ui::ViewController* from)
{
    if (!canPresent(from))
        return nullptr;
    return present(new PlaylistEditView(playlist, editsOf(model.services())), from);
}

ui::ViewController* SourceActionSheets::presentPlaylistExport(PlaylistsModel& model, const M3U::Playlist& playlist,
                                                              ui::ViewController* from)
{
    if (!canPresent(from))
        return nullptr;
    return present(new PlaylistExportView(playlist, model.services().playlistDatabase), from);
}

ui::ViewController* SourceActionSheets::presentRenameAlert(PlaylistsModel& model, ui::ViewController* from)
{
    const std::optional<M3U::Playlist>& playlist = model.state().playlistInRenaming();
    if (!canPresent(from) || !playlist)
        return nullptr;
    QPointer<PlaylistsModel> guard(&model);
    // The typed name lives in the model's state. The first callback reads it to fill the field and
    // the second writes each edit back, so the text survives the alert being built again. With the
    // model gone, the read gives an empty string and the write does nothing.
    return present(SourceAlerts::renameAlert(
                       *playlist, [guard] { return guard ? guard->state().playlistNewName() : QString(); },
                       [guard](QString name) {
                           if (guard)
                               guard->updateState([&](PlaylistState& state) { state.setPlaylistNewName(std::move(name)); });
                       },
                       model.manager()),
                   from);
}

ui::ViewController* SourceActionSheets::presentPlaylistDeletionAlert(PlaylistsModel& model, ui::ViewController* from)
{
    const std::optional<M3U::Playlist>& playlist = model.state().playlistConfirmDeletion();
    if (!canPresent(from) || !playlist)
        return nullptr;
    return present(SourceAlerts::playlistDeletionAlert(*playlist, model.manager()), from);
}

ui::ViewController* SourceActionSheets::presentSubscriptionDeletionAlert(PlaylistsModel& model, ui::ViewController* from)
{
    // The state holds just an id, so the record is looked up now. No alert appears if no id is set
    // or if the record can no longer be found.
    const auto id = model.state().subscriptionConfirmDeletion();
    const auto record = id ? model.subscription(*id) : std::nullopt;
    // The store is an optional pointer in the services and is dereferenced below, so it has to be
    // tested before the alert is built.
    if (!canPresent(from) || !record || !model.services().subscriptionStore)
        return nullptr;
    return present(SourceAlerts::subscriptionDeletionAlert(*record, model.deviceIdentity(), model.services().subscriptions,
                                                           *model.services().subscriptionStore),
                   from);
}
