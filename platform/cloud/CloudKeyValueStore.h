#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {

// Where a synchronising backend would plug in. None exists on this platform yet, so the store
// keeps its values on this machine and synchronising does nothing.
class CloudSyncBackend {
public:
    virtual ~CloudSyncBackend() = default;
    // Exchanges the local values with the user's other devices; returns the merged values.
    virtual QJsonObject synchronize(const QJsonObject& local) = 0;
};

// Small text values meant to follow the user across devices (the phone's cloud key-value
// store), kept in a 0600 JSON file.
class CloudKeyValueStore {
public:
    explicit CloudKeyValueStore(QString filePath, std::shared_ptr<CloudSyncBackend> backend = nullptr);
    // The file is looked up on every access (the process's store follows the XDG folders).
    explicit CloudKeyValueStore(std::function<QString()> locate, std::shared_ptr<CloudSyncBackend> backend = nullptr);

    std::optional<QString> string(const QString& key) const;
    void setString(const QString& key, const QString& value);
    // Returns false when there is no backend to synchronise with.
    bool synchronize();

private:
    QJsonObject read() const;
    void write(const QJsonObject& values);

    std::function<QString()> locate_;
    std::shared_ptr<CloudSyncBackend> backend_;
    mutable std::mutex mutex_;
};

} // namespace platform
