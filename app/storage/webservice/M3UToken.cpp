/*
 * Finds or makes the two tokens and keeps them in a keychain and, for the shared one, in a cloud
 * key-value store as well. A read tries the keychain first and falls back to the cloud store for
 * the shared key alone. A token is made only when that read finds nothing. Both process-wide
 * tokens use the same two store objects, and the raw name of each key keeps their keychain entries
 * apart.
 */
#include "app/storage/webservice/M3UToken.h"

#include "platform/storage/AppDataStorable.h"

#include <QUuid>

namespace M3U {

using platform::storage::AppBundle;
using platform::storage::AppData;
using platform::storage::DirectoryScope;

QString Token::rawValue(Key key)
{
    return key == Key::shared ? QStringLiteral("icloud") : QStringLiteral("device");
}

std::optional<Token::Key> Token::keyFromRaw(const QString& raw)
{
    if (raw == QLatin1String("icloud"))
        return Key::shared;
    if (raw == QLatin1String("device"))
        return Key::device;
    return std::nullopt;
}

Token::Token(Key key, std::shared_ptr<platform::Keychain> keyChain,
             std::shared_ptr<platform::CloudKeyValueStore> keyStore)
    : key_(key), keyChain_(std::move(keyChain)), keyStore_(std::move(keyStore))
{
}

namespace {
std::shared_ptr<platform::Keychain> applicationKeychain()
{
    // The static is built on first use and handed to both tokens, so they work on one keychain
    // object.
    static auto keychain = std::make_shared<platform::FileKeychain>(std::function<QString()>([] {
        return AppData().directory(DirectoryScope::UserData, {QStringLiteral("Keychain")}) + QLatin1Char('/')
            + AppBundle::mainBundleIdentifier + QStringLiteral(".json");
    }));
    return keychain;
}

std::shared_ptr<platform::CloudKeyValueStore> applicationCloudStore()
{
    static auto store = std::make_shared<platform::CloudKeyValueStore>(std::function<QString()>([] {
        return AppData().directory(DirectoryScope::UserData, {QStringLiteral("iCloud")}) + QStringLiteral("/keyvalue.json");
    }));
    return store;
}
} // namespace

Token& Token::shared()
{
    static Token token(Key::shared, applicationKeychain(), applicationCloudStore());
    return token;
}

Token& Token::device()
{
    static Token token(Key::device, applicationKeychain(), applicationCloudStore());
    return token;
}

std::optional<QString> Token::storedValue() const
{
    if (auto value = keyChain_->value(rawValue(key_)))
        return value;
    // A shared value found only here is returned as it is and not copied into the keychain. A
    // device token has no such second source.
    if (key_ == Key::shared)
        return keyStore_->string(QString::fromLatin1(cloudStoreKey));
    return std::nullopt;
}

QString Token::getOrCreate()
{
    if (auto value = storedValue())
        return *value;
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // The keychain is written first: if that throws, the cloud store stays untouched and the
    // caller gets no token.
    keyChain_->setValue(rawValue(key_), token);
    if (key_ == Key::shared) {
        keyStore_->setString(QString::fromLatin1(cloudStoreKey), token);
        keyStore_->synchronize();
    }
    return token;
}

} // namespace M3U
