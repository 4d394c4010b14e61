#pragma once

#include "app/model/PlaylistDecodeResult.h"

#include <QByteArray>
#include <QCoroTask>
#include <QUrl>

// A playlist format reader. decode() parses a whole body off the calling thread and resumes the
// caller with the result; it throws M3UError. The result carries no etag: that belongs to a
// download.
class M3UDecodable {
public:
    virtual ~M3UDecodable() = default;
    virtual QCoro::Task<PlaylistDecodeResult> decode(QByteArray data, QUrl url) const = 0;
};
