/*
 * Lists the remote commands and builds the message text for now-playing errors.
 */
#include "Orvane/nowplaying/NowPlayable.h"

namespace orvane {

std::vector<NowPlayableCommand> allNowPlayableCommands()
{
    std::vector<NowPlayableCommand> all;
    // Relies on the enum counting up from 0 without gaps and on disableLanguageOption being last;
    // a command added after it would be left out.
    for (int i = 0; i <= int(NowPlayableCommand::disableLanguageOption); ++i)
        all.push_back(NowPlayableCommand(i));
    return all;
}

namespace {
std::string describe(NowPlayableError::Kind kind, const QString& underlying)
{
    switch (kind) {
    case NowPlayableError::Kind::cannotSetCategory:
        return ("The audio session category could not be set:\n" + underlying).toStdString();
    case NowPlayableError::Kind::cannotActivateSession:
        return ("The audio session could not be activated:\n" + underlying).toStdString();
    case NowPlayableError::Kind::cannotReactivateSession:
        return ("The audio session could not be resumed after interruption:\n" + underlying).toStdString();
    case NowPlayableError::Kind::noRegisteredCommands:
        return "At least one remote command must be registered.";
    }
    // Reached only by a value outside the enum.
    return {};
}
} // namespace

// The base class needs its text before kind_ is set, so describe takes the kind as an argument.
NowPlayableError::NowPlayableError(Kind kind, const QString& underlying)
    : std::runtime_error(describe(kind, underlying)), kind_(kind)
{
}

} // namespace orvane
