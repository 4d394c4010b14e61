#pragma once

#include <QString>

#include <stdexcept>

// A resolve that finished without a host name to connect to.
class ResolveError : public std::runtime_error {
public:
    enum class Code { resolveFailed };
    explicit ResolveError(Code code = Code::resolveFailed);
    Code code() const { return code_; }

private:
    Code code_;
};

// A failure the DNS-SD service reported, with its error code: a time-out without an answer, or
// an error of the daemon (no daemon, no such service, a broken connection).
class DNSSDError : public std::runtime_error {
public:
    // What a resolve that heard nothing before its time-out reports.
    static constexpr int timeoutCode = -65568;

    DNSSDError(int code, const QString& reason);
    int code() const { return code_; }

private:
    int code_;
};
