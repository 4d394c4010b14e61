/*
 * Reads and writes a JSON object of account values in a file, keeping the last parsed copy in
 * memory. The public methods take the mutex and then call read and write, which don't lock
 * themselves and rely on the caller holding it. A change goes through read, an edit of the
 * returned copy, and write, which drops the stamp so that the next read parses the file again.
 */
#include "platform/keychain/Keychain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>

namespace platform {

FileKeychain::FileKeychain(QString filePath)
    : locate_([path = std::move(filePath)] { return path; })
{
}

FileKeychain::FileKeychain(std::function<QString()> locate)
    : locate_(std::move(locate))
{
}

std::optional<FileKeychain::FileStamp> FileKeychain::stamp(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        // No file, or a path component that is not a directory, means an empty store. Other errors
        // throw, so setValue never takes an unreadable store for an empty one and replaces it.
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        throw KeychainError("The keychain file cannot be read");
    }
    return FileStamp{path,
                     quint64(status.st_dev),
                     quint64(status.st_ino),
                     qint64(status.st_size),
                     qint64(status.st_mtim.tv_sec),
                     qint64(status.st_mtim.tv_nsec)};
}

QJsonObject FileKeychain::read() const
{
    const QString path = locate_();
    const auto current = stamp(path);
    if (!current) {
        readStamp_.reset();
        return {};
    }
    // The stamp includes the path, so a locate_ that now returns another path misses the cache.
    if (current == readStamp_)
        return readItems_;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw KeychainError("The keychain file cannot be read");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Throwing here also stops setValue and remove before they write, leaving the damaged file as
    // it was.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw KeychainError("The keychain file is damaged");
    // Stamped before the read: a file replaced meanwhile differs from the stamp and is read again.
    readStamp_ = current;
    readItems_ = document.object();
    return readItems_;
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
    // The result needn't be checked here: QSaveFile remembers a failed write and commit then
    // returns false, with the old file still in place.
    file.write(QJsonDocument(items).toJson(QJsonDocument::Compact));
    if (!file.commit())
        throw KeychainError("The keychain file cannot be written");
    // Read again next time: a stamp taken now could already be another writer's.
    readStamp_.reset();
}

std::optional<QString> FileKeychain::value(const QString& account) const
{
    std::lock_guard lock(mutex_);
    const QJsonValue value = read().value(account);
    // A missing account gives an undefined value, so it ends here just like a value that isn't a
    // string.
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

void FileKeychain::setValue(const QString& account, const QString& value)
{
    // Held from read to write, so two threads changing different accounts through this object
    // can't lose each other's update.
    std::lock_guard lock(mutex_);
    QJsonObject items = read();
    items.insert(account, value);
    write(items);
}

void FileKeychain::remove(const QString& account)
{
    std::lock_guard lock(mutex_);
    QJsonObject items = read();
    // An unknown account causes no write, so removing from an absent store creates no file.
    if (items.contains(account)) {
        items.remove(account);
        write(items);
    }
}

} // namespace platform
