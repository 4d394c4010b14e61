#pragma once

#include "app/model/M3UGroup.h"
#include "app/model/M3UPlaylist.h"
#include "app/storage/manager/M3UPlaylistEdits.h"
#include "platform/ui/navigation/NavigationController.h"

#include <QAbstractListModel>

class QListView;
class CapsuleButton;

// The groups of one playlist with their visibility flags, as a list model the chooser edits.
class M3UGroupListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit M3UGroupListModel(QList<M3U::Group> groups, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const QList<M3U::Group>& groups() const { return groups_; }
    void toggle(int row);
    void invert();

private:
    QList<M3U::Group> groups_;
};

// The groups chooser of a playlist: a row per group with a check to show or hide it, "Invert
// selection", and "Save", which stores the flags chosen here onto the groups stored at that
// moment (a refresh meanwhile keeps its groups) and closes; a failed save says so and stays.
// "Cancel" or Esc drops the changes. The list is virtual: thousands of groups open at once.
class M3UGroupsView : public ui::NavigationController {
    Q_OBJECT
public:
    M3UGroupsView(M3U::Playlist playlist, M3U::PlaylistEdits edits, QWidget* parent = nullptr);

    M3UGroupListModel* model() const { return model_; }
    QListView* list() const { return list_; }
    CapsuleButton* invertButton() const { return invert_; }
    static constexpr int rowHeight = 44;
    static constexpr int indicatorSide = 28;
    void save();

signals:
    void saveFinished(bool stored);

private:
    M3U::Playlist playlist_;
    M3U::PlaylistEdits edits_;
    M3UGroupListModel* model_;
    QListView* list_;
    CapsuleButton* invert_;
    bool saving_ = false;
};
