#include "platform/ui/images/QRCodeImage.h"

#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What a reader makes of the code, printed as a screen shows it: scaled up, in a white margin.
QByteArray readBack(const QImage& code)
{
    constexpr int scale = 8, margin = 4 * scale;
    QImage printed(code.width() * scale + 2 * margin, code.height() * scale + 2 * margin, QImage::Format_RGB32);
    printed.fill(Qt::white);
    QPainter painter(&printed);
    painter.drawImage(QRect(margin, margin, code.width() * scale, code.height() * scale), code);
    painter.end();
    QTemporaryDir folder;
    const QString path = folder.filePath("code.png");
    if (!printed.save(path))
        return "(not saved)";
    QProcess reader;
    reader.start("zbarimg", {"--quiet", "--raw", "-Sbinary", path});
    if (!reader.waitForFinished(10000) || reader.exitCode() != 0)
        return "(not read: " + reader.readAllStandardError() + ")";
    return reader.readAllStandardOutput();
}

bool isFinderPattern(const QImage& code, int left, int top)
{
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            const bool ring = x == 0 || y == 0 || x == 6 || y == 6;
            const bool centre = x >= 2 && x <= 4 && y >= 2 && y <= 4;
            const bool dark = code.pixel(left + x, top + y) == qRgb(0, 0, 0);
            if (dark != (ring || centre))
                return false;
        }
    return true;
}

} // namespace

TEST(QRCodeImage, ReadsBackAsTheTextsUtf8Bytes)
{
    const struct {
        const char* text;
        int modules; // one pixel each
    } cases[] = {
        {"http://192.168.1.20/upload", 25},          // version 2 at the medium level
        {"Fernsehen für alle — Привет, 電視", 33}, // UTF-8 in byte mode, version 4
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QImage code = ui::qrCodeImage(text);
        ASSERT_FALSE(code.isNull()) << c.text;
        EXPECT_EQ(code.size(), QSize(c.modules, c.modules)) << c.text;
        EXPECT_TRUE(isFinderPattern(code, 0, 0) && isFinderPattern(code, c.modules - 7, 0) && isFinderPattern(code, 0, c.modules - 7))
            << c.text;
        EXPECT_EQ(readBack(code), text.toUtf8()) << c.text;
    }
}

TEST(QRCodeImage, NothingForTextsNoSymbolHolds)
{
    EXPECT_TRUE(ui::qrCodeImage(QString()).isNull());
    EXPECT_TRUE(ui::qrCodeImage(QString(3000, u'x')).isNull());
    EXPECT_FALSE(ui::qrCodeImage(QString(2000, u'x')).isNull());
}
