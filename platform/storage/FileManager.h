#pragma once

#include <QString>

#include <optional>

namespace platform::storage {

// Folder helpers shared by the storage areas.
class FileManager {
public:
    // Creates the folder and every missing parent, each 0700 (playlist addresses hold portal
    // passwords). Does nothing when anything (a folder or a file) exists at the path; a failure
    // is dropped, the caller meets it when it writes there. Returns the path unchanged.
    static QString createDirectoryIfNeeded(const QString& path);

    // The total size of every file below the folder, as text in megabytes (decimal units, as
    // file sizes are shown); nothing when the folder cannot be read.
    static std::optional<QString> directorySize(const QString& path);
};

} // namespace platform::storage
