// libFuzzer entry: a settings, keychain or cloud store file of any content must read as values
// or as nothing (the keychain: KeychainError); the settings store then rewrites what it kept.
#include "platform/cloud/CloudKeyValueStore.h"
#include "platform/color/Color.h"
#include "platform/keychain/Keychain.h"
#include "platform/settings/AppDefaultableValue.h"
#include "platform/settings/UserDefaults.h"
#include "tests/fuzz/FuzzInputFile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace {

using platform::settings::AppDefaultableValue;

// The keys the stores are asked for: those of the file itself when it parses, a few fixed ones
// otherwise.
QStringList keysOf(const QByteArray& content)
{
    QStringList keys = QJsonDocument::fromJson(content).object().keys();
    keys.resize(qMin(keys.size(), qsizetype(32)));
    keys << QStringLiteral("missing") << QString();
    return keys;
}

void readSettings(const QString& path, const QStringList& keys)
{
    platform::settings::UserDefaults store(path);
    for (const QString& key : keys) {
        (void)AppDefaultableValue<bool>::read(store, key);
        (void)AppDefaultableValue<qint64>::read(store, key);
        (void)AppDefaultableValue<double>::read(store, key);
        (void)AppDefaultableValue<QString>::read(store, key);
        (void)AppDefaultableValue<QUrl>::read(store, key);
        (void)AppDefaultableValue<QUuid>::read(store, key);
        (void)AppDefaultableValue<platform::color::Color>::read(store, key);
    }
    store.set(QStringLiteral("written"), qint64(1)); // rewrites every value it kept
}

void readKeychain(const QString& path, const QStringList& keys)
{
    platform::FileKeychain keychain(path);
    try {
        for (const QString& key : keys)
            (void)keychain.value(key);
    } catch (const platform::KeychainError&) {
    }
}

void readCloudStore(const QString& path, const QStringList& keys)
{
    platform::CloudKeyValueStore store(path);
    for (const QString& key : keys)
        (void)store.string(key);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The stores warn about damaged files on every input: silence, not a finding.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList keys = keysOf(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    readSettings(fuzzing::writeInputFile(data, size, QStringLiteral("settings.json")), keys);
    readKeychain(fuzzing::writeInputFile(data, size, QStringLiteral("keychain.json")), keys);
    readCloudStore(fuzzing::writeInputFile(data, size, QStringLiteral("cloud.json")), keys);
    return 0;
}
