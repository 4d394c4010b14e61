#include "app/browser/M3UPlaylistMenus.h"

#include <QtGlobal>
#include <gtest/gtest.h>

namespace {
QStringList qtWarnings;
void recordQtWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        qtWarnings << message;
}
} // namespace

TEST(M3UPlaylistMenus, SourceTitleHidesCredentialsAndWarnsOfNothing)
{
    const struct {
        const char* url;
        const char* title;
    } cases[] = {
        {"http://ann:s3cret@epg.test/guide.xml", "http://••••@epg.test/guide.xml"},
        {"http://epg.test/xmltv.php?username=ann&password=s3cret", "http://epg.test/xmltv.php?username=••••&password=••••"},
        {"http://epg.test/epg?mac=00:1A:79:00:00:01&token=abc", "http://epg.test/epg?mac=••••&token=••••"},
        {"http://epg.test/f%C3%BCr%20alle.xml.gz", "http://epg.test/für alle.xml.gz"},
    };
    qtWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordQtWarning);
    for (const auto& c : cases)
        EXPECT_EQ(M3UPlaylistMenus::sourceTitle(QUrl(QString::fromUtf8(c.url))), QString::fromUtf8(c.title)) << c.url;
    qInstallMessageHandler(previous);
    EXPECT_TRUE(qtWarnings.isEmpty()) << qtWarnings.join('\n').toStdString();
}
