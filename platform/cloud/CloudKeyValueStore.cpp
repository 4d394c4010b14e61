#include "platform/cloud/CloudKeyValueStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QtDebug>

namespace platform {

CloudKeyValueStore::CloudKeyValueStore(QString filePath, std::shared_ptr<CloudSyncBackend> backend)
    : locate_([path = std::move(filePath)] { return path; }), backend_(std::move(backend))
{
}

CloudKeyValueStore::CloudKeyValueStore(std::function<QString()> locate, std::shared_ptr<CloudSyncBackend> backend)
    : locate_(std::move(locate)), backend_(std::move(backend))
{
}

QJsonObject CloudKeyValueStore::read() const
{
    QFile file(locate_());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    return document.isObject() ? document.object() : QJsonObject();
}

void CloudKeyValueStore::write(const QJsonObject& values)
{
    const QString filePath = locate_();
    const QString folder = QFileInfo(filePath).absolutePath();
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("The cloud key-value store cannot be written");
        return;
    }
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.write(QJsonDocument(values).toJson(QJsonDocument::Compact));
    if (!file.commit())
        qWarning("The cloud key-value store cannot be written");
}

std::optional<QString> CloudKeyValueStore::string(const QString& key) const
{
    std::lock_guard lock(mutex_);
    const QJsonValue value = read().value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

void CloudKeyValueStore::setString(const QString& key, const QString& value)
{
    std::lock_guard lock(mutex_);
    QJsonObject values = read();
    values.insert(key, value);
    write(values);
}

bool CloudKeyValueStore::synchronize()
{
    std::lock_guard lock(mutex_);
    if (!backend_)
        return false;
    write(backend_->synchronize(read()));
    return true;
}

} // namespace platform
