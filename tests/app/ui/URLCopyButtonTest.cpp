#include "app/ui/URLCopyButton.h"
#include "platform/ui/theme/Animation.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(URLCopyButtonTest, CopiesTheWholeURLOncePerConfirmation)
{
    ui::AnimationsDisabled still;
    const QUrl url("http://ann:s3cret@tv.test/get.php?username=ann&password=p%2Fw+d");
    URLCopyButton button(url);
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    QSignalSpy writes(clipboard, &QClipboard::dataChanged);
    QSignalSpy copied(&button, &URLCopyButton::copiedChanged);

    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton); // within the confirmation: ignored
    ASSERT_TRUE(writes.count() > 0 || writes.wait(10000));
    EXPECT_EQ(writes.count(), 1);
    ASSERT_TRUE(clipboard->mimeData()->hasUrls());
    EXPECT_EQ(clipboard->mimeData()->urls().value(0), url);
    EXPECT_TRUE(button.isCopied());
    EXPECT_EQ(button.checkOpacity(), 1.0);

    // The check mark goes after the confirmation, and a click then copies again.
    ASSERT_TRUE(copied.wait(10000));
    ASSERT_EQ(copied.count(), 2);
    EXPECT_FALSE(button.isCopied());
    EXPECT_EQ(button.checkOpacity(), 0.0);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(button.isCopied());
    EXPECT_TRUE(writes.count() == 2 || writes.wait(10000));
    EXPECT_EQ(writes.count(), 2);
}
