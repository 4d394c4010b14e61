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
    QJsonObject read() const;
    void write(const QJsonObject& items);

    std::function<QString()> locate_;
    mutable std::mutex mutex_;
};

} // namespace platform
