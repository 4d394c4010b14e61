#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace platform {

class KeychainError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Secrets of one service (the application's bundle identifier), one value per account. This is
// where the phone kept its keychain items; the desktop's secret service needs a session bus that
// is not always there, so the default store is a file only the user can read.
class Keychain {
public:
    virtual ~Keychain() = default;
    // Throws KeychainError when the store cannot be read.
    virtual std::optional<QString> value(const QString& account) const = 0;
    // Throws KeychainError when the store cannot be written.
    virtual void setValue(const QString& account, const QString& value) = 0;
    virtual void remove(const QString& account) = 0;
};

// A JSON object of account → value in a 0600 file inside a 0700 folder, written atomically.
// Screens read the device token at every change of the list they show, so the parsed file is kept
// and read again only when the file at the path is another one (an atomic write replaces it) or
// its size or modification time moved.
class FileKeychain final : public Keychain {
public:
    explicit FileKeychain(QString filePath);
    // The file is looked up on every access (the process's keychain follows the XDG folders).
    explicit FileKeychain(std::function<QString()> locate);

    std::optional<QString> value(const QString& account) const override;
    void setValue(const QString& account, const QString& value) override;
    void remove(const QString& account) override;

    QString filePath() const { return locate_(); }

private:
    // What tells one version of the file from another.
    struct FileStamp {
        QString path;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedSeconds = 0;
        qint64 modifiedNanoseconds = 0;
        bool operator==(const FileStamp&) const = default;
    };
    // Nothing when no file is at the path.
    static std::optional<FileStamp> stamp(const QString& path);

    QJsonObject read() const;
    void write(const QJsonObject& items);

    std::function<QString()> locate_;
    mutable std::mutex mutex_;
    mutable std::optional<FileStamp> readStamp_;
    mutable QJsonObject readItems_;
};

} // namespace platform
