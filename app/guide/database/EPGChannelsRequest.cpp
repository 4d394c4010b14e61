#include "app/guide/database/EPGChannelsRequest.h"

#include "app/guide/records/EPGTVG.h"

EPGChannelsRequest::Value EPGChannelsRequest::fetch(platform::sql::Database& db) const
{
    if (!tvgURL)
        return {};
    const auto source = EPG::TVG::fetchOne(db, *tvgURL);
    if (!source || !source->guideId)
        return {};
    return EPG::Channel::fetchAll(db, *source->guideId);
}
