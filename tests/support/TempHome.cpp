/*
 * Redirects the home and XDG variables into a temporary directory and puts the old values back on
 * destruction.
 */
#include "tests/support/TempHome.h"

#include <QDir>

namespace testsupport {

TempHome::TempHome()
{
    const QString root = dir_.path();
    const std::pair<const char*, QString> vars[] = {
        {"HOME", root},
        {"XDG_DATA_HOME", root + QStringLiteral("/data")},
        {"XDG_CACHE_HOME", root + QStringLiteral("/cache")},
        {"XDG_CONFIG_HOME", root + QStringLiteral("/config")},
        {"XDG_STATE_HOME", root + QStringLiteral("/state")},
    };
    for (const auto& [name, value] : vars) {
        // The old value is saved before it is overwritten, with a flag because qgetenv returns
        // empty for unset variables too.
        saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        // The folders exist before any code under test looks them up.
        QDir().mkpath(value);
        qputenv(name, value.toUtf8());
    }
}

TempHome::~TempHome()
{
    for (const auto& saved : saved_) {
        if (saved.wasSet)
            qputenv(saved.name.constData(), saved.value);
        else
            qunsetenv(saved.name.constData());
    }
}

QString TempHome::dataHome() const { return dir_.path() + QStringLiteral("/data"); }
QString TempHome::cacheHome() const { return dir_.path() + QStringLiteral("/cache"); }
QString TempHome::configHome() const { return dir_.path() + QStringLiteral("/config"); }

} // namespace testsupport
