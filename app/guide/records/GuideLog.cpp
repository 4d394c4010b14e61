#include "app/guide/records/GuideLog.h"

Q_LOGGING_CATEGORY(lcWorkingDirectory, "corp.velquin.zuml.WorkingDirectory", QtInfoMsg)
Q_LOGGING_CATEGORY(lcEPGManager, "corp.velquin.zuml.EPGManager", QtInfoMsg)
