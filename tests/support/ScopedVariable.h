/*
 * Overrides an environment variable and undoes it on destruction.
 */
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace testsupport {

// Sets an environment variable for one scope, then restores it.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        // An empty variable and an unset one both read back as empty, so the flag decides between
        // restoring and removing.
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object.
    const char* name_;
    QByteArray old_;
    bool had_;
};

} // namespace testsupport
