#pragma once

#include "app/player/PlaylistViewModel.h"

#include "app/guide/database/EPGDatabase.h"
#include "app/guidescreens/GuideScreenServices.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"

#include "tests/app/storage/manager/ManagerFixture.h"

#include <QTest>

namespace playertest {

// A channel of a group with a stored id, its number and an optional favourite mark.
inline M3U::Channel channel(int index, const QString& title, const QString& group, int pIndex = 0)
{
    M3U::Channel made = testsupport::makeChannel(title, QStringLiteral("http://127.0.0.1:9/%1.ts").arg(index), group);
    made.id = index + 1;
    made.index = index;
    made.pIndex = pIndex;
    return made;
}

// The rows as "# Group" and "001 Title" lines.
inline QStringList shown(const PlaylistViewModel& model)
{
    QStringList lines;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        lines << (model.isHeader(row) ? "# " + index.data().toString()
                                      : index.data(PlaylistViewModel::NumberTextRole).toString() + " " + index.data().toString());
    }
    return lines;
}

inline bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 10000); }

// A stored playlist of a few groups with a manager over it, loaded into a playlist model.
class PlayerPanelFixture : public ManagerFixture {
protected:
    std::unique_ptr<M3U::PlaylistInfo> loadStored(const QList<M3U::Channel>& channels, const QString& title = QStringLiteral("Evening TV"))
    {
        M3U::Playlist p = newPlaylist(QUrl(QStringLiteral("http://127.0.0.1:9/list.m3u")), false, title);
        p.configuration.numOfChannels = int(channels.size());
        stored = insert(p, channels);
        makeManager();
        auto info = std::make_unique<M3U::PlaylistInfo>(stored, pool, manager.get());
        EXPECT_TRUE(waitFor([&] { return info->channel().has_value(); }));
        return info;
    }
    // An empty guide: the guide pane finds no channel in it.
    GuideScreenServices guide()
    {
        if (!guidePool)
            guidePool = EPG::openEPGDatabase();
        return {guidePool, nullptr, nullptr};
    }
    M3U::Playlist stored;
    std::shared_ptr<platform::sql::DatabasePool> guidePool;
};

} // namespace playertest
