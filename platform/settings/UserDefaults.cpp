/*
 * Keeps typed settings in one JSON file, with the last parsed state in memory as a map from key to
 * value. Reads and writes both go through refreshLocked(), which compares the file's stamp with
 * the one from the last load and parses again only when they differ. A write takes the instance
 * mutex, then the lock file, refreshes, changes the map and replaces the whole file from it.
 * encode() and decode() are the two halves of the file format and have to change together.
 */
#include "platform/settings/UserDefaults.h"

#include "platform/storage/FileManager.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::settings {

namespace {

// Kind tags of the file format; changing one makes existing files unreadable.
namespace kind {
const QString boolean = QStringLiteral("bool");
const QString integer = QStringLiteral("int");
const QString real = QStringLiteral("double");
const QString text = QStringLiteral("string");
const QString data = QStringLiteral("data");
const QString url = QStringLiteral("url");
} // namespace kind
const QString kindField = QStringLiteral("kind");
const QString valueField = QStringLiteral("value");

// The integer 42 becomes kind "int" with the text "42", and the double 42.0 becomes kind "double"
// with the same text "42", so only the tag tells them apart when they are read back.
QJsonObject encode(const UserDefaults::Value& value)
{
    // 64-bit integers and doubles are kept as text: JSON numbers lose integers above 2^53 and
    // cannot hold NaN or infinities.
    return std::visit(
        [](const auto& v) -> QJsonObject {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>)
                return {{kindField, kind::boolean}, {valueField, v}};
            else if constexpr (std::is_same_v<T, qint64>)
                return {{kindField, kind::integer}, {valueField, QString::number(v)}};
            else if constexpr (std::is_same_v<T, double>)
                return {{kindField, kind::real}, {valueField, QString::number(v, 'g', QLocale::FloatingPointShortest)}};
            else if constexpr (std::is_same_v<T, QString>)
                return {{kindField, kind::text}, {valueField, v}};
            else if constexpr (std::is_same_v<T, QByteArray>)
                return {{kindField, kind::data}, {valueField, QString::fromLatin1(v.toBase64())}};
            else
                return {{kindField, kind::url}, {valueField, v.toString(QUrl::FullyEncoded)}};
        },
        value);
}

// Gives a value only when the tag and the JSON type agree: kind "int" with the text "7" yields 7,
// but with the number 7 or the text "2.5" it yields nothing. JSON that is not an object turns into
// an empty object here and matches no kind.
std::optional<UserDefaults::Value> decode(const QJsonValue& json)
{
    const QJsonObject object = json.toObject();
    const QString k = object.value(kindField).toString();
    const QJsonValue v = object.value(valueField);
    if (k == kind::boolean && v.isBool())
        return v.toBool();
    if (k == kind::integer && v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().toLongLong(&ok);
        if (ok)
            return n;
    }
    if (k == kind::real && v.isString()) {
        bool ok = false;
        const double d = v.toString().toDouble(&ok);
        if (ok)
            return d;
    }
    if (k == kind::text && v.isString())
        return v.toString();
    if (k == kind::data && v.isString())
        return QByteArray::fromBase64(v.toString().toLatin1());
    if (k == kind::url && v.isString())
        return QUrl(v.toString(), QUrl::StrictMode);
    return std::nullopt;
}

// Serialises writers across processes; the store file itself is replaced on every write, so
// the lock lives in a file of its own.
class WriteLock {
public:
    // flock() belongs to the open file description and each WriteLock opens its own, so two stores
    // on one path exclude each other within a process too. Close-on-exec keeps a started program
    // from inheriting the descriptor and holding the lock on.
    explicit WriteLock(const QString& storePath)
        : fd_(::open(QFile::encodeName(storePath + QStringLiteral(".lock")).constData(),
                     O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {}
    }
    ~WriteLock()
    {
        if (fd_ >= 0)
            ::close(fd_); // closing releases the lock
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    int fd_;
};

} // namespace

UserDefaults::UserDefaults(QString filePath) : path_(std::move(filePath)) {}

UserDefaults& UserDefaults::standard()
{
    static std::mutex mutex;
    static std::map<QString, std::unique_ptr<UserDefaults>> stores;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                           + QStringLiteral("/mirelo");
    // Guards the map alone. The stores are held by pointer and never erased, so the returned
    // reference stays valid after the lock is gone.
    std::lock_guard lock(mutex);
    auto& store = stores[folder];
    if (!store) {
        storage::FileManager::createDirectoryIfNeeded(folder);
        store = std::make_unique<UserDefaults>(folder + QStringLiteral("/settings.json"));
    }
    return *store;
}

// Identifies the file's current state without reading it. A missing file gives the default stamp
// with size -1, which even an empty file cannot have. The time is folded into nanoseconds: 12 s
// and 5 ns become 12'000'000'005.
UserDefaults::FileStamp UserDefaults::stamp() const
{
    struct stat info {};
    if (::stat(QFile::encodeName(path_).constData(), &info) != 0)
        return {};
    return {info.st_dev, info.st_ino, qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

void UserDefaults::refreshLocked() const
{
    // Taken before the file is read: if another process replaces it in between, the remembered
    // stamp is the older one and the next access loads again.
    const FileStamp current = stamp();
    if (loadedStamp_ && *loadedStamp_ == current)
        return;
    loadedStamp_ = current;
    values_.clear();
    if (current.size < 0)
        return; // no file yet: an empty store

    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "Settings: cannot read" << path_ << file.errorString();
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        // A damaged file must not cost the user every setting at every launch: keep it for
        // inspection and start over.
        const QString aside = path_ + QStringLiteral(".damaged-")
                              + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
        QFile::rename(path_, aside);
        qWarning().noquote() << "Settings: the settings file was damaged and has been moved to" << aside;
        loadedStamp_ = stamp();
        return;
    }
    const QJsonObject root = document.object();
    for (auto it = root.begin(); it != root.end(); ++it)
        if (auto value = decode(it.value()))
            values_.emplace(it.key(), std::move(*value));
}

std::optional<UserDefaults::Value> UserDefaults::object(const QString& key) const
{
    std::lock_guard lock(mutex_);
    refreshLocked();
    const auto it = values_.find(key);
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

void UserDefaults::set(const QString& key, Value value) { mutate(key, std::move(value)); }

void UserDefaults::remove(const QString& key) { mutate(key, std::nullopt); }

// No value means removal, and removing an absent key leaves the file unwritten. The mutex stays
// held while waiting for the lock file, so reads through this instance wait too.
void UserDefaults::mutate(const QString& key, std::optional<Value> value)
{
    std::lock_guard lock(mutex_);
    WriteLock fileLock(path_);
    refreshLocked(); // another process may have written since our last look
    if (value)
        values_.insert_or_assign(key, std::move(*value));
    else if (values_.erase(key) == 0)
        return;

    QJsonObject root;
    for (const auto& [k, v] : values_)
        root.insert(k, encode(v));
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "Settings: cannot write" << path_ << file.errorString();
        // values_ already holds the change that did not reach the disk; without a stamp the next
        // access drops it and loads the file.
        loadedStamp_.reset();
        return;
    }
    ::fchmod(file.handle(), 0600);
    // The result needs no check here: QSaveFile remembers a failed write and commit() then fails,
    // leaving the old file in place.
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        qWarning().noquote() << "Settings: cannot write" << path_ << file.errorString();
        loadedStamp_.reset(); // re-read what is really on disk next time
        return;
    }
    // Still under the file lock, so the stamp belongs to the file just written and the next read
    // is served from values_ without parsing.
    loadedStamp_ = stamp();
}

} // namespace platform::settings
