/*
 * Maps a folder kind to a path by asking the installed storage provider, held in one atomic
 * pointer that the static methods share. The provider is borrowed: nothing here deletes it, so it
 * must outlive its use.
 */
#include "Orvane/engine/QVConfig.h"

#include "platform/storage/AppDataStorable.h"

#include <atomic>

namespace orvane {

namespace {
std::atomic<const platform::storage::AppDataStorable*> installed{nullptr};

std::optional<QString> folder(const QStringList& components)
{
    // One load serves both the check and the call, so a setStorage in between cannot swap in a
    // null pointer.
    const auto* storage = installed.load();
    if (!storage)
        return std::nullopt;
    return storage->directory(platform::storage::DirectoryScope::Orvane, components);
}
} // namespace

void QVConfig::setStorage(const platform::storage::AppDataStorable* storage) { installed = storage; }
const platform::storage::AppDataStorable* QVConfig::storage() { return installed.load(); }

std::optional<QString> QVConfig::logsDirectory() { return folder({logs}); }
std::optional<QString> QVConfig::screenshotsDirectory() { return folder({screenshots}); }
std::optional<QString> QVConfig::watchLaterDirectory() { return folder({watchLater}); }
std::optional<QString> QVConfig::indexingDirectory() { return folder({indexing}); }

std::optional<QString> QVConfig::indexingDirectory(const QString& name)
{
    QString safe = name;
    // The result is one path component: "a/b" becomes "a_b", ".." becomes "_.." and an empty name
    // "_".
    safe.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String(".."))
        safe = QStringLiteral("_") + safe;
    return folder({indexing, safe});
}

} // namespace orvane
