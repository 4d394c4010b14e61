#pragma once

#include "app/ui/Person.h"
#include "app/xtream/XTCClient.h"
#include "app/xtream/XTCVODInfo.h"
#include "app/xtream/XTCVodStream.h"
#include "Orvane/player/MOV.h"

#include <QCoroTask>
#include <QObject>

#include <memory>
#include <optional>

// The model behind one film's detail screen: the list entry, the film's information once it is
// loaded, its credits, and the playlist of this one film. Changes happen on the GUI thread.
class XTCMovieDataSource : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY isLoadedChanged)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY isLoadedChanged)
public:
    XTCMovieDataSource(XTC::Client xtc, XTC::VodStream stream, QObject* parent = nullptr);

    const XTC::Client& xtc() const { return xtc_; }
    const XTC::VodStream& stream() const { return stream_; }
    // True once a load ended, whether it found the film or not.
    bool isLoaded() const { return isLoaded_; }
    // The last load ended without the film's information.
    bool loadFailed() const { return loadFailed_; }
    const std::optional<XTC::VODInfo>& vod() const { return vod_; }
    QList<Person> people() const;

    // Asks for the film's information; never throws. A failure keeps what was there.
    QCoro::Task<> load(QString vodId);
    // The film as the only entry of a playlist, current; the description as its subtitle once known.
    std::unique_ptr<orvane::MOVPlaylistInfo> playlist() const;
    // Opens the film player on playlist().
    void play() const;

signals:
    void vodChanged();
    void isLoadedChanged();

private:
    XTC::Client xtc_;
    XTC::VodStream stream_;
    bool isLoaded_ = false;
    bool loadFailed_ = false;
    std::optional<XTC::VODInfo> vod_;
};

// The resolver of a film whose address is known from the start.
orvane::MOV::URLResolver fixedAddress(QUrl url);
