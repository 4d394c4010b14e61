#pragma once

#include "platform/cloud/CloudKeyValueStore.h"
#include "platform/keychain/Keychain.h"

#include <QString>

#include <memory>
#include <optional>

namespace M3U {

// The opaque tokens under which the maker's web service files this user's playlists: one per
// device, and one per user that the user's devices share through the cloud key-value store.
// The per-device token is also this device's identity in the subscription store.
class Token {
public:
    enum class Key { shared, device };
    static QString rawValue(Key key);              // "icloud", "device"
    static std::optional<Key> keyFromRaw(const QString& raw);

    Token(Key key, std::shared_ptr<platform::Keychain> keyChain,
          std::shared_ptr<platform::CloudKeyValueStore> keyStore);

    // The process's two tokens, over the keychain of the application's bundle identifier.
    static Token& shared();
    static Token& device();

    Key key() const { return key_; }

    // The stored token, or nothing. Throws platform::KeychainError.
    std::optional<QString> storedValue() const;
    // The stored token, made (a random UUID in upper case) and stored first when there is none.
    // Throws platform::KeychainError.
    QString getOrCreate();

private:
    static constexpr const char* cloudStoreKey = "icloud";

    Key key_;
    std::shared_ptr<platform::Keychain> keyChain_;
    std::shared_ptr<platform::CloudKeyValueStore> keyStore_;
};

} // namespace M3U
