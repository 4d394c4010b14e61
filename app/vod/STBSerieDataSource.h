#pragma once

#include "app/stb/STBClient.h"
#include "app/stb/STBStream.h"
#include "app/ui/Person.h"
#include "Orvane/player/MOV.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The model behind one portal series' detail screen: the list entry, its seasons once they are
// loaded (each a catalogue entry listing its episode numbers), the season shown, the credits, and
// the playlists of episodes, whose links the portal makes only when each one plays. Changes
// happen on the GUI thread.
class STBSerieDataSource : public QObject {
    Q_OBJECT
public:
    STBSerieDataSource(std::shared_ptr<STB::Client> stb, STB::Stream serie, QObject* parent = nullptr);

    const std::shared_ptr<STB::Client>& stb() const { return stb_; }
    const STB::Stream& serie() const { return serie_; }
    // Absent until a load succeeds; then in natural order of their ids.
    const std::optional<QList<STB::Stream>>& seasons() const { return seasons_; }
    const std::optional<STB::Stream>& seasonSelection() const { return seasonSelection_; }
    void setSeasonSelection(std::optional<STB::Stream> season);
    // The episode numbers of the first season equal to the selection; empty without one.
    QList<qint64> selectedEpisodes() const;
    // Directors, then actors; empty names dropped.
    QList<Person> people() const;

    // Asks for the seasons (the portal's first page) and selects the first; never throws. A
    // failure keeps what was there. `completion` runs once on the GUI thread when the attempt
    // ends, also when this data source went away meanwhile.
    QCoro::Task<> loadSeasons(std::function<void()> completion = {});

    // One film per episode number, in order: the series' name and poster, the episode's label,
    // and a link the portal creates when the film plays.
    std::vector<orvane::MOV> movs(const STB::Stream& season, const QList<qint64>& episodes) const;
    // The episodes as a playlist that starts at the first occurrence of `episode` (else at the first).
    std::unique_ptr<orvane::MOVPlaylistInfo> playlist(const STB::Stream& season, const QList<qint64>& episodes,
                                                      qint64 episode) const;
    // Opens the film player on playlist(season, episodes, episode).
    void play(const STB::Stream& season, const QList<qint64>& episodes, qint64 episode) const;

signals:
    void seasonsChanged();
    void seasonSelectionChanged();

private:
    std::shared_ptr<STB::Client> stb_;
    STB::Stream serie_;
    std::optional<QList<STB::Stream>> seasons_;
    std::optional<STB::Stream> seasonSelection_;
};
