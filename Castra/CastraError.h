#pragma once

#include <stdexcept>

// Failures of the send-to-TV protocol itself (a transport or JSON failure keeps its own type).
class CastraError : public std::runtime_error {
public:
    enum class Code {
        bodyNotFound, // a posted form held no field named "body"
        badEndpoint,  // the companion's address does not make a URL
    };
    explicit CastraError(Code code);
    Code code() const { return code_; }
    bool operator==(const CastraError& other) const { return code_ == other.code_; }

private:
    Code code_;
};
