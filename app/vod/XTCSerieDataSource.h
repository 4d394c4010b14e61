#pragma once

#include "app/ui/Person.h"
#include "app/xtream/XTCClient.h"
#include "app/xtream/XTCSerie.h"
#include "app/xtream/XTCSeriesInfo.h"
#include "Orvane/player/MOV.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

// The model behind one series' detail screen: the list entry, the seasons and episodes once they
// are loaded, the season shown, the credits, and the playlists of episodes. Changes happen on the
// GUI thread.
class XTCSerieDataSource : public QObject {
    Q_OBJECT
public:
    XTCSerieDataSource(XTC::Client xtc, XTC::Serie stream, QObject* parent = nullptr);

    const XTC::Client& xtc() const { return xtc_; }
    const XTC::Serie& stream() const { return stream_; }
    const std::optional<XTC::SeriesInfo>& serie() const { return serie_; }
    // The episodes by season key, as the reply grouped them.
    const QMap<QString, QList<XTC::Episode>>& seasons() const { return seasons_; }
    const std::optional<QString>& seasonNumberSelection() const { return seasonNumberSelection_; }
    void setSeasonNumberSelection(std::optional<QString> key);
    // The last load ended without the series' information.
    bool loadFailed() const { return loadFailed_; }
    QList<Person> people() const;

    // Asks for the series' information and selects the first season in natural order; never
    // throws. `completion` runs once, on the GUI thread, after the outcome is stored (not when
    // the data source went away meanwhile).
    QCoro::Task<> load(qint64 seriesId, std::function<void()> completion = {});

    // One film per episode, in the given order: the episode's own address, title, code and still.
    std::vector<orvane::MOV> movs(const QList<XTC::Episode>& episodes) const;
    // The episodes as a playlist that starts at the first one equal to `episode` (else at the first).
    std::unique_ptr<orvane::MOVPlaylistInfo> playlist(const QList<XTC::Episode>& episodes, const XTC::Episode& episode) const;
    // Opens the film player on playlist(episodes, episode).
    void play(const QList<XTC::Episode>& episodes, const XTC::Episode& episode) const;

signals:
    void serieChanged();
    void seasonNumberSelectionChanged();
    void loadFailedChanged();

private:
    XTC::Client xtc_;
    XTC::Serie stream_;
    std::optional<XTC::SeriesInfo> serie_;
    QMap<QString, QList<XTC::Episode>> seasons_;
    std::optional<QString> seasonNumberSelection_;
    bool loadFailed_ = false;
};
