#pragma once

#include "app/guide/records/EPGChannel.h"
#include "app/guide/records/EPGGuide.h"
#include "app/guide/records/EPGProgramDetail.h"
#include "app/guide/records/EPGProgramInfo.h"

#include <QByteArray>

#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace EPG {

// A programme's columns as the database stores them (UTF-8, dates as stored text), with its
// detail's when it has one.
struct StoredProgramColumns {
    QByteArray start;
    QByteArray stop;
    QByteArray title;
    QByteArray desc;
    QByteArray channelId;
    struct Detail {
        std::optional<QByteArray> icon;
        QByteArray categories;
        QByteArray credits;
        QByteArray video;
        QByteArray audio;
    };
    std::optional<Detail> detail;
};

// Records read from a guide file. A writer writes one batch, or the several that waited for it,
// in one transaction.
struct GuideBatch {
    static constexpr size_t programmesPerBatch = 1000;
    // A writer that falls behind the parser writes the batches waiting for it together, up to
    // this many: each transaction writes its full-text segment and the pages it touched once, so
    // fewer and larger ones cost the writer less (transactions of 4,000 programmes: about 10%).
    // Larger ones outgrow the writer's page cache and cost more again.
    static constexpr size_t batchesPerTransaction = 4;

    std::vector<Channel> channels;
    std::vector<std::pair<ProgramInfo, std::optional<ProgramDetail>>> programs;
    // One per programme once encoded: `encode()` runs on the parsing thread, so the writer, the
    // slower of the two, only binds.
    std::vector<StoredProgramColumns> encodedPrograms;

    bool isEmpty() const { return channels.empty() && programs.empty(); }
    bool isFull() const { return programs.size() >= programmesPerBatch || channels.size() >= programmesPerBatch; }
    // Encodes the programmes not encoded yet.
    void encode();
};

// Writes batches of one parse into their guide. A replaced row (same unique key) leaves the
// full-text tables through the delete triggers, which the guide database's connections fire
// for replaced rows too.
class GuideWriter {
public:
    // Inserts the guide first when it has no id yet, then every channel, programme and detail of
    // the batches in their order, each taking the guide's id. A programme that a later one of the
    // same call replaces (same channel, start and stop) is not written and gets no id. Call inside
    // a write transaction. Throws DatabaseError.
    static void write(platform::sql::Database& db, Guide& guide, std::span<GuideBatch> batches);
    static void write(platform::sql::Database& db, Guide& guide, GuideBatch& batch) { write(db, guide, std::span(&batch, 1)); }
};

} // namespace EPG
