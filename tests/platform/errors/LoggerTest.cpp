// Every level reaches the area's category; debug lines only when the logging rules ask for them.
#include "platform/errors/Logger.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using platform::Logger;

namespace {
struct Line {
    QtMsgType type;
    QByteArray category;
    QString text;
};
// The message handler is a plain function pointer and can't capture, so it reaches the lines
// through this function-local static.
std::vector<Line>& captured()
{
    static std::vector<Line> lines;
    return lines;
}

// Collects the lines written while it lives.
class Capture {
public:
    // Captures share one list and one handler slot, so just one should live at a time. The list is
    // cleared before the handler goes in, so old lines can't mix with new ones.
    Capture()
    {
        captured().clear();
        previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            captured().push_back({type, QByteArray(context.category), text});
        });
    }
    // The filter rules are process-wide as well, so they are reset along with the handler, and
    // debug output switched on by a test does not last.
    ~Capture()
    {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
    }

private:
    QtMessageHandler previous_ = nullptr;
};
} // namespace

TEST(Logger, EachLevelReachesItsCategoryAndDebugWaitsForTheRules)
{
    Capture capture;
    const Logger log(QStringLiteral("mpv.hadl.7"));
    log.debug(QStringLiteral("hidden"));
    log.info(QStringLiteral("info"));
    log.error(QStringLiteral("error"));
    log.fault(QStringLiteral("fault"));
    // The rule takes effect on categories that already exist. The earlier debug line was discarded
    // when it was written, so it does not turn up later.
    QLoggingCategory::setFilterRules(QStringLiteral("corp.velquin.zuml.*.debug=true"));
    const Logger copy = log; // copies share the category
    copy.debug(QStringLiteral("shown"));

    // An error arrives as a Qt warning and a fault as a Qt critical message.
    const std::vector<std::pair<QtMsgType, QString>> expected{
        {QtInfoMsg, "info"}, {QtWarningMsg, "error"}, {QtCriticalMsg, "fault"}, {QtDebugMsg, "shown"}};
    ASSERT_EQ(captured().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(captured()[i].type, expected[i].first) << i;
        EXPECT_EQ(captured()[i].text, expected[i].second) << i;
        EXPECT_EQ(captured()[i].category, QByteArray("corp.velquin.zuml.mpv.hadl.7")) << i;
    }
    // Without an area the category is the bare prefix, with no dot at its end.
    EXPECT_EQ(Logger().category().categoryName(), QByteArray("corp.velquin.zuml"));
}
