/*
 * Checks the file-backed keychain and the cloud key-value store through the files they leave
 * behind. Values are written by one instance and read by another on the same path, so a value that
 * lived only in memory would fail. The tests also cover file permissions, changes made by a second
 * writer, and a damaged file, which the keychain must report and not treat as empty. The paths lie
 * below the home that the fixture provides.
 */
#include "platform/cloud/CloudKeyValueStore.h"
#include "platform/keychain/Keychain.h"
#include "tests/support/TempHome.h"

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

using testsupport::TempHomeTest;

class KeychainTest : public TempHomeTest {};

TEST_F(KeychainTest, StoresValuesOnlyTheUserCanReadAndSurvivesANewInstance)
{
    const QString path = home.dataHome() + QStringLiteral("/mirelo/keychain/service.json");
    {
        // The inner scope destroys this instance before the next one opens the path, so the token
        // can only come from the file.
        platform::FileKeychain keychain(path);
        EXPECT_FALSE(keychain.value(QStringLiteral("device")).has_value());
        keychain.setValue(QStringLiteral("device"), QStringLiteral("A-TOKEN"));
    }
    platform::FileKeychain reopened(path);
    EXPECT_EQ(reopened.value(QStringLiteral("device")), QStringLiteral("A-TOKEN"));
    // The mask keeps just the group and other bits, and an empty result means none of them is set.
    // For the folder only reading and entering by others is checked.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_EQ(QFileInfo(QFileInfo(path).absolutePath()).permissions() & (QFile::ReadOther | QFile::ExeOther),
              QFile::Permissions());
    reopened.remove(QStringLiteral("device"));
    EXPECT_FALSE(reopened.value(QStringLiteral("device")).has_value());
}

// One instance keeps what it read: another writer's change, even of the same length, and a
// deleted file must still show at the next read.
TEST_F(KeychainTest, AReaderSeesEveryOtherWritersChange)
{
    const QString path = home.dataHome() + QStringLiteral("/mirelo/keychain/service.json");
    const QString account = QStringLiteral("device");
    // Both instances exist before the file does, so the reader has to notice its creation as well
    // as later changes.
    platform::FileKeychain reader(path), writer(path);
    const struct {
        const char* step;
        std::function<void()> change;
        std::optional<QString> seen;
    } steps[] = {
        {"written", [&] { writer.setValue(account, QStringLiteral("A-TOKEN")); }, QStringLiteral("A-TOKEN")},
        {"same length", [&] { writer.setValue(account, QStringLiteral("B-TOKEN")); }, QStringLiteral("B-TOKEN")},
        {"removed", [&] { writer.remove(account); }, std::nullopt},
        {"written again", [&] { writer.setValue(account, QStringLiteral("C-TOKEN")); }, QStringLiteral("C-TOKEN")},
        {"file deleted", [&] { ASSERT_TRUE(QFile::remove(path)); }, std::nullopt},
    };
    for (const auto& step : steps) {
        // A failed ASSERT inside a step returns from that lambda only, and the loop still goes on
        // to the reads below.
        step.change();
        EXPECT_EQ(reader.value(account), step.seen) << step.step;
        // Nothing changed since the first read, so this one must give the same answer, including
        // "no value" after a removal.
        EXPECT_EQ(reader.value(account), step.seen) << step.step << ", read twice";
    }
}

TEST_F(KeychainTest, ADamagedFileIsAnErrorNotAnEmptyKeychain)
{
    const QString path = home.dataHome() + QStringLiteral("/keychain.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{not json");
    // QFile buffers what is written, so the file is closed before the keychain reads it.
    file.close();
    platform::FileKeychain keychain(path);
    EXPECT_THROW(keychain.value(QStringLiteral("device")), platform::KeychainError);
}

TEST_F(KeychainTest, CloudStoreKeepsValuesLocallyWithoutABackend)
{
    const QString path = home.dataHome() + QStringLiteral("/mirelo/cloud.json");
    platform::CloudKeyValueStore store(path);
    EXPECT_FALSE(store.string(QStringLiteral("icloud")).has_value());
    store.setString(QStringLiteral("icloud"), QStringLiteral("U"));
    // Without a backend there is nothing to synchronize with, hence false. The value must still be
    // in the file, which a new instance shows.
    EXPECT_FALSE(store.synchronize());
    EXPECT_EQ(platform::CloudKeyValueStore(path).string(QStringLiteral("icloud")), QStringLiteral("U"));
}
