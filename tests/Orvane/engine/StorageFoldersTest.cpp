// The player's folders inside the installed storage area.
#include "Orvane/engine/QVConfig.h"

#include "tests/Orvane/OrvaneTestSupport.h"
#include "tests/support/TempHome.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace orvane;

class StorageFoldersTest : public testsupport::TempHomeTest {};

TEST_F(StorageFoldersTest, FoldersAreMadePrivateWhenAskedFor)
{
    EXPECT_FALSE(QVConfig::screenshotsDirectory()); // nothing installed: no folder, no crash
    orvanetest::ScopedPlayerStorage storage;
    const QString player = storage.area().playerURL();
    EXPECT_EQ(QVConfig::screenshotsDirectory(), player + "/Screenshots");
    EXPECT_TRUE(QFileInfo(player + "/Screenshots").isDir());
    EXPECT_EQ(QFileInfo(player + "/Screenshots").permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    EXPECT_EQ(QVConfig::indexingDirectory("42"), player + "/Indexing/42");
    EXPECT_TRUE(QFileInfo(player + "/Indexing/42").isDir());
    // A name never leads out of the indexing folder.
    const auto escaped = QVConfig::indexingDirectory("../../x");
    ASSERT_TRUE(escaped);
    EXPECT_TRUE(QFileInfo(*escaped).canonicalFilePath().startsWith(QFileInfo(player + "/Indexing").canonicalFilePath() + "/"));
    EXPECT_EQ(QVConfig::indexingDirectory(".."), player + "/Indexing/_..");
}
