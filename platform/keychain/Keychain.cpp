#include "platform/keychain/Keychain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace platform {

FileKeychain::FileKeychain(QString filePath)
    : locate_([path = std::move(filePath)] { return path; })
{
}

FileKeychain::FileKeychain(std::function<QString()> locate)
    : locate_(std::move(locate))
{
}

QJsonObject FileKeychain::read() const
{
    QFile file(locate_());
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw KeychainError("The keychain file cannot be read");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw KeychainError("The keychain file is damaged");
    return document.object();
}

void FileKeychain::write(const QJsonObject& items)
{
    const QString filePath = locate_();
    const QString folder = QFileInfo(filePath).absolutePath();
    if (!QDir().mkpath(folder))
        throw KeychainError("The keychain folder cannot be created");
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        throw KeychainError("The keychain file cannot be written");
    // Restrict before any secret is written, not after.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.write(QJsonDocument(items).toJson(QJsonDocument::Compact));
    if (!file.commit())
        throw KeychainError("The keychain file cannot be written");
}

std::optional<QString> FileKeychain::value(const QString& account) const
{
    std::lock_guard lock(mutex_);
    const QJsonValue value = read().value(account);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

void FileKeychain::setValue(const QString& account, const QString& value)
{
    std::lock_guard lock(mutex_);
    QJsonObject items = read();
    items.insert(account, value);
    write(items);
}

void FileKeychain::remove(const QString& account)
{
    std::lock_guard lock(mutex_);
    QJsonObject items = read();
    if (items.contains(account)) {
        items.remove(account);
        write(items);
    }
}

} // namespace platform
