#include "app/guide/records/GuideLog.h"

namespace EPG {

const platform::Logger& workingDirectoryLog()
{
    static const platform::Logger log(QStringLiteral("WorkingDirectory"));
    return log;
}

const platform::Logger& managerLog()
{
    static const platform::Logger log(QStringLiteral("EPGManager"));
    return log;
}

} // namespace EPG
