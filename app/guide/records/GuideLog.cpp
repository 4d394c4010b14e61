#include "app/guide/records/GuideLog.h"

Q_LOGGING_CATEGORY(lcWorkingDirectory, "corp.velquin.zuml.WorkingDirectory")
Q_LOGGING_CATEGORY(lcEPGManager, "corp.velquin.zuml.EPGManager")
