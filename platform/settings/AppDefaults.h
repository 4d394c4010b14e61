#pragma once

#include "platform/settings/AppDefaultableValue.h"
#include "platform/settings/SettingsNotifier.h"
#include "platform/settings/UserDefaults.h"

#include <QObject>

#include <functional>
#include <memory>

namespace platform::settings {

// The observable side of one `AppDefaults` property: a view or model connects here to refresh.
// `willChange` comes before the store is written, `didChange` after it.
class KeyValueStorage final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void willChange();
    void didChange();
};

// A two-way binding for a control that edits a value directly.
template <typename T>
struct Binding {
    std::function<T()> get;
    std::function<void(const T&)> set;
};

// One setting: a key, a typed default and the store (the standard one unless given). Holds no
// copy of the value: every read goes to the store. Each property has its own storage object, so
// a write through one property does not refresh the observers of another property of the same
// key; the process-wide `SettingsNotifier` is the signal across objects.
//
//     AppDefaults<bool> reconnect{true, keys::globalMPVReconnect};
//     if (reconnect.value()) …
template <Defaultable T>
class AppDefaults {
public:
    AppDefaults(T defaultValue, QString key, UserDefaults* container = nullptr)
        : key_(std::move(key)), defaultValue_(std::move(defaultValue)),
          container_(container ? container : &UserDefaults::standard()),
          storage_(std::make_unique<KeyValueStorage>())
    {
    }
    AppDefaults(AppDefaults&&) noexcept = default;
    AppDefaults& operator=(AppDefaults&&) noexcept = default;

    const QString& key() const { return key_; }
    const T& defaultValue() const { return defaultValue_; }
    KeyValueStorage* storage() const { return storage_.get(); }

    T value() const { return AppDefaultableValue<T>::read(*container_, key_).value_or(defaultValue_); }

    // Every write tells this property's observers and the whole process, also when the value is
    // the one already stored.
    void setValue(const T& newValue)
    {
        emit storage_->willChange();
        AppDefaultableValue<T>::write(newValue, *container_, key_);
        emit storage_->didChange();
        emit SettingsNotifier::instance().changed(key_, AppDefaultableValue<T>::box(newValue));
    }

    // Read once, change in place, store once: one write, one notification.
    template <typename Modify>
    void modify(Modify&& change)
    {
        T current = value();
        std::invoke(std::forward<Modify>(change), current);
        setValue(current);
    }

    // Refers to this property: keep the property alive and in place while the binding is used.
    Binding<T> binding()
    {
        return {[this] { return value(); }, [this](const T& v) { setValue(v); }};
    }

    // Without a property, from any thread: no storage object, no notification.
    static T valueForKey(const QString& key, const T& fallback)
    {
        return AppDefaultableValue<T>::read(UserDefaults::standard(), key).value_or(fallback);
    }
    static void setValueForKey(const T& value, const QString& key)
    {
        AppDefaultableValue<T>::write(value, UserDefaults::standard(), key);
    }

private:
    QString key_;
    T defaultValue_;
    UserDefaults* container_;
    std::unique_ptr<KeyValueStorage> storage_;
};

// The text and flag reads as the player engine calls them: nothing instead of a default.
inline std::optional<QString> readString(const QString& key, const UserDefaults& from = UserDefaults::standard())
{
    return AppDefaultableValue<QString>::read(from, key);
}
inline std::optional<bool> readBool(const QString& key, const UserDefaults& from = UserDefaults::standard())
{
    return AppDefaultableValue<bool>::read(from, key);
}

} // namespace platform::settings
