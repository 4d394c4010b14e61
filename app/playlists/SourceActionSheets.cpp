#include "app/playlists/SourceActionSheets.h"

#include "app/playlists/PlaylistsModel.h"

#include "platform/ui/presentation/AlertController.h"

// Until the source actions are built, each sheet and alert is a plain notice naming its action
// and its subject, so the list's state is seen to reach it.
namespace {
ui::ViewController* presentNotice(const QString& title, const QString& subject, ui::ViewController* from)
{
    if (!from || from->presentedViewController())
        return nullptr;
    auto* notice = new ui::AlertController(title, subject);
    notice->addAction({QObject::tr("Cancel"), ui::AlertController::Action::Role::Cancel, {}});
    from->present(notice, true);
    return notice;
}

QString subjectOf(const std::optional<M3U::Playlist>& playlist)
{
    return playlist ? playlist->title : QString();
}
} // namespace

ui::ViewController* SourceActionSheets::presentPlaylistInfo(const M3U::Playlist& playlist, const std::optional<Subscription>&,
                                                            ui::ViewController* from)
{
    return presentNotice(QObject::tr("Get Info"), playlist.title, from);
}

ui::ViewController* SourceActionSheets::presentGroupsChooser(const M3U::Playlist& playlist, ui::ViewController* from)
{
    return presentNotice(QObject::tr("Groups"), playlist.title, from);
}

ui::ViewController* SourceActionSheets::presentPlaylistEdit(const M3U::Playlist& playlist, ui::ViewController* from)
{
    return presentNotice(QObject::tr("Edit"), playlist.title, from);
}

ui::ViewController* SourceActionSheets::presentPlaylistExport(const M3U::Playlist& playlist, ui::ViewController* from)
{
    return presentNotice(QObject::tr("Export as File"), playlist.title, from);
}

ui::ViewController* SourceActionSheets::presentRenameAlert(PlaylistsModel& model, ui::ViewController* from)
{
    return presentNotice(QObject::tr("Rename"), subjectOf(model.state().playlistInRenaming()), from);
}

ui::ViewController* SourceActionSheets::presentPlaylistDeletionAlert(PlaylistsModel& model, ui::ViewController* from)
{
    return presentNotice(QObject::tr("Delete from iCloud?"), subjectOf(model.state().playlistConfirmDeletion()), from);
}

ui::ViewController* SourceActionSheets::presentSubscriptionDeletionAlert(PlaylistsModel& model, ui::ViewController* from)
{
    const auto id = model.state().subscriptionConfirmDeletion();
    const auto record = id ? model.subscription(*id) : std::nullopt;
    return presentNotice(QObject::tr("Confirm Deletion?"), record ? record->title.value_or(QString()) : QString(), from);
}
