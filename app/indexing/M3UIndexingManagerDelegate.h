#pragma once

#include "app/indexing/M3UIndexingThumbInfo.h"

#include <QUrl>

// Told of the manager's probes, on the probing task's own thread (never the GUI thread).
class M3UIndexingManagerDelegate {
public:
    virtual ~M3UIndexingManagerDelegate() = default;
    virtual void indexingDidStart(const QUrl& url) = 0;
    virtual void indexingDidFinish(const M3UIndexingThumbInfo& info) = 0;
    virtual void reIndexingDidStart(const QUrl& url) = 0;
    virtual void reIndexingDidFinish(const M3UIndexingThumbInfo& info) = 0;
};
