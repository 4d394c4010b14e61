/*
 * Gives each protocol error code its fixed text, which becomes the exception's what().
 */
#include "Castra/CastraError.h"

namespace {
const char* describe(CastraError::Code code)
{
    switch (code) {
    case CastraError::Code::bodyNotFound:
        return "The form has no \"body\" field.";
    case CastraError::Code::badEndpoint:
        return "The companion's address is not a valid URL.";
    }
    // Reached only by a value outside the enum.
    return "";
}
} // namespace

CastraError::CastraError(Code code) : std::runtime_error(describe(code)), code_(code) {}
