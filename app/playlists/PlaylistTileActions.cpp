#include "app/playlists/PlaylistTileActions.h"

#include "app/playlists/PlaylistsModel.h"
#include "app/playlists/SourceActionSheets.h"
#include "app/storage/manager/M3UManager.h"

#include "platform/errors/ErrorHandle.h"
#include "platform/time/Clock.h"
#include "platform/ui/core/ViewController.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/services/Haptic.h"

#include <QCoroTask>
#include <QTimer>

#include <algorithm>

namespace {
ui::MenuElement item(const QString& title, const QString& symbol, std::function<void()> handler, bool destructive = false)
{
    ui::MenuAction action;
    action.title = title;
    action.image = symbol;
    action.destructive = destructive;
    action.handler = std::move(handler);
    return action;
}

ui::Menu inlineGroup(QList<ui::MenuElement> children)
{
    ui::Menu group;
    group.displayInline = true;
    group.children = std::move(children);
    return group;
}

// Runs one update to its end, whatever happens to the screen meanwhile.
QCoro::Task<> runUpdate(M3U::Manager* manager, QPointer<PlaylistsModel> model, M3U::Playlist playlist, bool force)
{
    std::exception_ptr error;
    try {
        QCoro::Task<M3U::Playlist> updating = manager->update(playlist, force);
        co_await updating;
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        platform::Utility::handle(platform::ErrorHandle::describe(error), std::nullopt, platform::ErrorPolicy::alert());
        co_return;
    }
    if (!force && model)
        QTimer::singleShot(0, model, [model] {
            if (model)
                model->setCurrentDate(platform::Clock::current()->now().addSecs(1));
        });
}
} // namespace

PlaylistTileActions::PlaylistTileActions(PlaylistsModel& model, QWidget* host) : model_(model), host_(host) {}

bool PlaylistTileActions::needsSizeWarning(const M3U::Playlist& playlist)
{
    if (playlist.configuration.numOfChannels <= largeChannelCount)
        return false;
    const auto& groups = playlist.configuration.groups;
    const auto enabled = std::count_if(groups.begin(), groups.end(), [](const M3U::Group& group) { return group.enabled; });
    return enabled > largeEnabledGroupCount;
}

void PlaylistTileActions::openCheckingSize(const M3U::Playlist& playlist, const std::optional<Subscription>& subscription)
{
    Q_UNUSED(subscription);
    if (!needsSizeWarning(playlist))
        return open(playlist);
    ui::ViewController* from = ui::ViewController::of(host_);
    if (!from || from->presentedViewController())
        return;
    auto* warning = new ui::AlertController(
        QObject::tr("Warning"),
        QObject::tr("The playlist contains a large number of channels. This action will cause the application to run slowly and "
                    "unstable. Are you sure you want to open it?"));
    QPointer<QWidget> host = host_;
    warning->addAction({QObject::tr("Cancel"), ui::AlertController::Action::Role::Cancel, {}});
    // The alert is gone before its handler runs, so the chooser can take its place.
    warning->addAction({QObject::tr("Settings"), ui::AlertController::Action::Role::Default, [this, host, playlist] {
                            if (host)
                                SourceActionSheets::presentGroupsChooser(model_, playlist, ui::ViewController::of(host));
                        }});
    warning->addAction({QObject::tr("Open"), ui::AlertController::Action::Role::Destructive, [this, host, playlist] {
                            if (host)
                                open(playlist);
                        }});
    from->present(warning, true);
}

void PlaylistTileActions::open(const M3U::Playlist& playlist)
{
    const std::optional<QUrl> url = playlist.url.isEmpty() ? std::nullopt : std::optional<QUrl>(playlist.url);
    if (model_.defaultChannelPlaylist.value() != url) {
        model_.defaultChannelPlaylist.setValue(url);
        model_.defaultChannelPlaylistCategoryFilter.setValue(std::nullopt);
        model_.defaultChannelPlaylistFavoriteFilter.setValue(false);
    }
    if (!host_)
        return;
    QTimer::singleShot(0, host_, [action = action_, playlist] {
        if (action)
            action(playlist);
    });
}

ui::Menu PlaylistTileActions::menu(const M3U::Playlist& playlist, const std::optional<Subscription>& subscription)
{
    QPointer<QWidget> host = host_;
    auto from = [host] { return host ? ui::ViewController::of(host) : nullptr; };

    QList<ui::MenuElement> first{
        item(QObject::tr("Get Info"), QStringLiteral("info.circle"), [this, from, playlist, subscription] {
            ui::Haptic::impact(ui::Haptic::Style::Light);
            SourceActionSheets::presentPlaylistInfo(model_, playlist, subscription, from());
        }),
        item(QObject::tr("Export as File"), QStringLiteral("arrowshape.turn.up.right"), [this, playlist] {
            model_.updateState([&](PlaylistState& state) { state.setPlaylistToExport(playlist); });
        }),
    };

    QList<ui::MenuElement> second;
    if (!playlist.url.isLocalFile()) {
        const QString updateSymbol = QStringLiteral("square.and.arrow.down");
        if (!model_.developerModeEnabled.value()) {
            second.append(item(QObject::tr("Update"), updateSymbol, [this, playlist] { softUpdate(playlist); }));
        } else {
            ui::Menu updates;
            updates.title = QObject::tr("Update");
            updates.image = updateSymbol;
            updates.children.append(item(QObject::tr("Soft Update"), {}, [this, playlist] { softUpdate(playlist); }));
            if (playlist.configuration.etag)
                updates.children.append(item(QObject::tr("Force Update"), {}, [this, playlist] { forceUpdate(playlist); }));
            second.append(updates);
        }
    }
    second.append(item(QObject::tr("Edit"), QStringLiteral("highlighter"), [this, playlist] {
        model_.updateState([&](PlaylistState& state) { state.setPlaylistInEditing(playlist); });
    }));
    second.append(item(QObject::tr("Rename"), QStringLiteral("pencil.and.outline"), [this, playlist] {
        model_.updateState([&](PlaylistState& state) { state.setPlaylistInRenaming(playlist); });
    }));
    second.append(item(QObject::tr("Remove"), QStringLiteral("minus.circle"), [this, playlist] {
        model_.updateState([&](PlaylistState& state) { state.setPlaylistConfirmDeletion(playlist); });
    }, true));

    ui::Menu menu;
    menu.children = {inlineGroup(std::move(first)), inlineGroup(std::move(second))};
    return menu;
}

void PlaylistTileActions::softUpdate(const M3U::Playlist& playlist)
{
    update(playlist, false);
}

void PlaylistTileActions::forceUpdate(const M3U::Playlist& playlist)
{
    update(playlist, true);
}

void PlaylistTileActions::update(const M3U::Playlist& playlist, bool force)
{
    if (model_.isUpdatingSameId(playlist))
        return;
    QCoro::Task<> running = runUpdate(&model_.manager(), QPointer<PlaylistsModel>(&model_), playlist, force);
    Q_UNUSED(running); // a dropped task runs on and frees itself when it ends
}
