#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <map>
#include <mutex>
#include <optional>
#include <sys/types.h>
#include <variant>

namespace platform::settings {

// The backing store of every setting: a JSON file of typed values (boolean, integer, double,
// text, data, URL), one per key. Each value keeps its kind, because the read rules of the
// settings differ by kind (a boolean is not a text, 2.5 is not an integer).
//
// Safe from any thread. Nothing is cached beyond the file's last parsed state: every access
// checks the file, so a value written by another instance or another process is what the next
// read returns. Writes go through QSaveFile (atomic rename), under a lock file shared by every
// process, so two writers never lose each other's keys.
class UserDefaults {
public:
    using Value = std::variant<bool, qint64, double, QString, QByteArray, QUrl>;

    explicit UserDefaults(QString filePath);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The process's store: "settings.json" in $XDG_CONFIG_HOME/mirelo. The location is looked up
    // on every call (tests move the XDG folders), each location has one instance for the life
    // of the process.
    static UserDefaults& standard();

    QString filePath() const { return path_; }

    // The stored object of any kind, or nothing.
    std::optional<Value> object(const QString& key) const;
    void set(const QString& key, Value value);
    void remove(const QString& key);

private:
    struct FileStamp {
        dev_t device = 0;
        ino_t inode = 0;
        qint64 size = -1;
        qint64 modifiedNs = 0;
        friend bool operator==(const FileStamp&, const FileStamp&) = default;
    };

    void refreshLocked() const;
    void mutate(const QString& key, std::optional<Value> value);
    FileStamp stamp() const;

    QString path_;
    mutable std::mutex mutex_;
    mutable std::optional<FileStamp> loadedStamp_;
    mutable std::map<QString, Value> values_;
};

} // namespace platform::settings
