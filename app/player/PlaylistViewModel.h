#pragma once

#include "app/player/PlaylistFilters.h"

#include "app/model/M3UChannel.h"
#include "app/model/grouping/M3UCategory.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

#include <optional>

// The rows of the channel list: a header per group the filters leave, then its channels. A group
// whose channels all fall away keeps its header. Rows are found by channel id through a map, so
// marking the current row or scrolling to it never walks the list.
class PlaylistViewModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        IsHeaderRole = Qt::UserRole + 1,
        NumberTextRole,  // "001"
        IsCurrentRole,
        IsFavoriteRole,
        LogoURLRole,     // a QUrl, invalid without a usable "tvg-logo"
    };

    struct Row {
        int category = -1; // index into the categories
        int channel = -1;  // index into the channels; -1 on a header row
    };
    struct Snapshot {
        QList<Row> rows;
        QList<M3U::Channel> channels;
    };
    // The rows for these groups under the filters; the search keeps channels whose lower-cased
    // title contains the lower-cased text.
    static Snapshot build(const QList<M3U::Category>& categories, const PlaylistFilters& filters, const QString& searchText);
    static QString numberText(int index);
    // The logo's address, when the "tvg-logo" attribute holds one.
    static QUrl logoURL(const M3U::Channel& channel);

    explicit PlaylistViewModel(QObject* parent = nullptr);

    void setContent(QList<M3U::Category> categories, const PlaylistFilters& filters, const QString& searchText);
    // The playing channel's id (none for no channel, or one not stored).
    void setCurrentId(std::optional<qint64> id);
    std::optional<qint64> currentId() const { return currentId_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    bool isHeader(int row) const { return rows_.value(row).channel < 0; }
    // The channel of a row; nothing on a header.
    const M3U::Channel* channel(int row) const;
    QString headerText(int row) const;
    // The row of a channel id, or -1.
    int row(std::optional<qint64> channelId) const;
    int currentRow() const { return row(currentId_); }
    const QList<M3U::Category>& categories() const { return categories_; }

private:
    QList<M3U::Category> categories_;
    QList<Row> rows_;
    QList<M3U::Channel> channels_;
    QHash<qint64, int> rowById_;
    int rowWithoutId_ = -1;
    std::optional<qint64> currentId_;
};
