#pragma once

#include "platform/errors/Logger.h"

namespace EPG {

// The guide's logs under the application's log subsystem: the downloader's lines (each prefixed
// with its download id) and the refresh pipeline's.
const platform::Logger& workingDirectoryLog();
const platform::Logger& managerLog();

} // namespace EPG
