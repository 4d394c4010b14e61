#pragma once

#include <QLoggingCategory>

// The guide's log categories under the application's log subsystem: the downloader's lines
// (each prefixed with its download id) and the refresh pipeline's.
Q_DECLARE_LOGGING_CATEGORY(lcWorkingDirectory)
Q_DECLARE_LOGGING_CATEGORY(lcEPGManager)
