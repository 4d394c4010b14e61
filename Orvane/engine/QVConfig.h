#pragma once

#include <QString>

#include <optional>

namespace platform::storage {
class AppDataStorable;
}

namespace orvane {

// Where the player module keeps its files: the application installs a storage provider once at
// launch, before any player exists. Every folder lies in the provider's player folder and is
// created (0700) when asked for. Without a provider there is no folder: the engine then runs
// without log, screenshot and watch-later folders rather than stopping the program.
class QVConfig {
public:
    static void setStorage(const platform::storage::AppDataStorable* storage);
    static const platform::storage::AppDataStorable* storage();

    static std::optional<QString> logsDirectory();
    static std::optional<QString> screenshotsDirectory();
    static std::optional<QString> watchLaterDirectory();
    static std::optional<QString> indexingDirectory();
    // A named folder inside "Indexing"; a name that would leave it ("..", "/") is made harmless.
    static std::optional<QString> indexingDirectory(const QString& name);

    static inline const QString logs = QStringLiteral("Logs");
    static inline const QString screenshots = QStringLiteral("Screenshots");
    static inline const QString watchLater = QStringLiteral("Watch Later");
    static inline const QString indexing = QStringLiteral("Indexing");
};

} // namespace orvane
