#pragma once

#include "app/guide/records/EPGChannel.h"
#include "app/guide/records/EPGGuide.h"
#include "app/guide/records/EPGProgramDetail.h"
#include "app/guide/records/EPGProgramInfo.h"
#include "app/guide/records/EPGTVG.h"

#include "platform/sql/Row.h"
#include "platform/sql/Value.h"

// How each guide record reads from a row: required columns missing, NULL or of another form
// throw DatabaseError::decoding; optional ones read as absent.
namespace EPG::Rows {

TVG tvg(const platform::sql::Row& row);
Guide guide(const platform::sql::Row& row);
Channel channel(const platform::sql::Row& row);
ProgramInfo programInfo(const platform::sql::Row& row);
ProgramDetail programDetail(const platform::sql::Row& row);

// The stored text of a date.
platform::sql::Value date(const QDateTime& date);
platform::sql::Value date(const std::optional<QDateTime>& date);

} // namespace EPG::Rows
