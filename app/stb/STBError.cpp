/*
 * Gives each failure kind one fixed text, which becomes the what() of the exception.
 */
#include "app/stb/STBError.h"

// messageFor is static, so it can run before the base class is built.
STBError::STBError(Kind kind)
    : std::runtime_error(messageFor(kind)), kind_(kind)
{
}

const char* STBError::messageFor(Kind kind)
{
    switch (kind) {
    case Kind::invalidServer:
        return "Invalid server";
    case Kind::invalidSession:
        return "Invalid session";
    case Kind::brokenEndpoint:
        return "Broken Endpoint";
    case Kind::invalidMac:
        return "Invalid MAC address";
    case Kind::tooManyPages:
        return "The portal's list goes on past 10,000 pages or 1,000,000 items";
    case Kind::tokenTooLarge:
        return "The portal's session token is too large";
    }
    // Reached only by a value outside the enumerators.
    return "Invalid server";
}
