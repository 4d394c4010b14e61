#pragma once

#include "app/guide/database/EPGDatabase.h"
#include "app/guide/download/EPGDownloader.h"
#include "app/guide/records/EPGGuide.h"
#include "app/guide/records/EPGProgramInfo.h"
#include "app/guide/records/EPGTVG.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QUrl>

#include <functional>
#include <optional>

// The one guide manager: expires old programmes and refreshes guide sources (download, checksum
// siblings, parse straight into the guide database, record the outcome). Lives on the GUI thread;
// the set of URLs being refreshed is read and changed there only.
class EPGManager : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString cachesFolder;                 // where the downloader writes
        std::optional<qint64> maxUnpackedBytes; // overrides the setting
        std::chrono::milliseconds timeout{60000};
        // Posts the "EPG Updated" notification (unless the user switched it off); the desktop's by default.
        std::function<void(const QString& title, const QString& body)> notify;
    };

    struct ParseResult {
        EPG::Guide guide;
        std::optional<EPG::GeneratorInfo> generatorInfo;
    };

    static constexpr int expiration = 2; // days
    static EPGManager& shared();

    explicit EPGManager(EPGDatabase db, QObject* parent = nullptr);
    EPGManager(EPGDatabase db, Options options, QObject* parent = nullptr);

    const EPGDatabase db;
    const QSet<QUrl>& tvgURLInUpdates() const { return tvgURLInUpdates_; }

    // Deletes programmes that start before the day `expiration` days back. Throws DatabaseError.
    QCoro::Task<> deleteExpired();
    // Refreshes the stored source of the URL (a new one when none). Unless forced, only when it
    // needs an update; never while the same URL is being refreshed. Throws what the refresh threw.
    QCoro::Task<> update(QUrl tvgURL, bool force);
    QCoro::Task<> update(EPG::TVG tvg, bool force);
    QCoro::Task<> downloadAndParse(EPG::TVG tvg);
    // Streams the file into the source's guide (or a generator sibling's, or a new one).
    // Throws EPGError for a malformed file and DatabaseError for a failed store.
    QCoro::Task<ParseResult> parse(QString xmlURL, EPG::TVG tvg);

    // The public service's regional feeds are eight hours off: shifted back for their sources.
    static void fixPublicServiceTimeZone(EPG::ProgramInfo& program, const EPG::TVG& tvg);
    // The shift in seconds fixPublicServiceTimeZone applies to the programmes of a source: 0 for
    // every other source. Reads the settings, so a parse asks once, not per programme.
    static qint64 publicServiceTimeShift(const EPG::TVG& tvg);

signals:
    void tvgURLInUpdatesChanged(const QSet<QUrl>& urls);

private:
    EPGDownloader::Options downloaderOptions() const;
    void notifyUpdated(const QUrl& url) const;

    Options options_;
    QSet<QUrl> tvgURLInUpdates_;
};

namespace EPG {
using Manager = ::EPGManager;
}
