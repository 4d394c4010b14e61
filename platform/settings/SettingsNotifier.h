#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace platform::settings {

// The process-wide change signal of the settings: every write through an `AppDefaults`
// property emits `changed` with the key and the new value (boxed as `AppDefaultableValue<T>::box`
// makes it: bool, qint64, double, QString, QUrl, QUuid, a Color, a null QVariant for no value).
//
// Emitted synchronously on the writing thread: receivers on that thread run before the write
// returns; receivers living on other threads get it queued, as Qt's automatic connection does.
class SettingsNotifier final : public QObject {
    Q_OBJECT
public:
    static SettingsNotifier& instance();

signals:
    void changed(const QString& key, const QVariant& value);

private:
    SettingsNotifier() = default;
};

} // namespace platform::settings
