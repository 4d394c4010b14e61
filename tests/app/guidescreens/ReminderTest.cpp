// Reminders: the iCalendar text, its escaping and folding, the file's mode, and every outcome's
// alert with a recording URL handler in place of the desktop's calendar.
#include "app/guidescreens/EPGDaysListView.h"
#include "app/guidescreens/EPGProgramsList.h"
#include "app/guidescreens/Reminder.h"

#include "platform/ui/menu/MenuView.h"

#include "tests/app/guidescreens/GuideScreensTestSupport.h"
#include "tests/support/ShownMenu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFile>

#include <gtest/gtest.h>

using namespace guidescreenstest;

namespace {

// QDesktopServices calls its handler by slot name through the meta-object, so this has to be a
// QObject with a real slot, and the generated moc file is included at the end of this source.
class RecordingHandler : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl& url) { opened.append(url); }

public:
    QList<QUrl> opened;
};

class ReminderTest : public GuideScreensFixture {
protected:
    // Builds a programme in memory only; nothing is stored, and the ids of 1 are mere fillers.
    EPG::Program program(const QString& channelId, const QString& title, const QDateTime& start, const QDateTime& stop)
    {
        return {EPG::ProgramInfo{1, 1, channelId, title, QString(), start, stop}, std::nullopt};
    }
    // Installs itself as the alert presenter when constructed and steps down when destroyed, so
    // each test starts with an empty list.
    RecordingAlerts alerts;
};

TEST_F(ReminderTest, TheCalendarTextIsAToDoDueAtTheStartWithAnAlarm)
{
    // The offset is in seconds, one hour ahead of UTC. The start at 23:30 UTC on the 14th thus
    // becomes 00:30 on the 15th, and the stop at 01:00 becomes 02:00. A text that skipped the
    // conversion would show the wrong day as well as the wrong hour.
    clock->setTimeZone(QTimeZone(3600));
    const auto info = program("news.tv", "Late, Late; Show\\", utc(14, 23, 30), utc(15, 1)).programInfo;
    const QString text = QString::fromUtf8(Reminder::calendarText(info, "uid-1", utc(14, 12)));
    const QStringList lines = text.split("\r\n");
    EXPECT_TRUE(text.endsWith("END:VCALENDAR\r\n"));
    EXPECT_TRUE(lines.contains("BEGIN:VTODO"));
    EXPECT_TRUE(lines.contains("UID:uid-1"));
    EXPECT_TRUE(lines.contains("DTSTAMP:20261214T120000Z"));
    // Commas, semicolons and backslashes each gain a backslash; the colon between channel id and
    // title stays as it is.
    EXPECT_TRUE(lines.contains("SUMMARY:news.tv: Late\\, Late\\; Show\\\\"));
    EXPECT_TRUE(lines.contains("DESCRIPTION:Dec 15\\, 2026 12:30 AM - 2:00 AM")) << text.toStdString()
        << "the date once, before the start; the stop's time alone";
    EXPECT_TRUE(lines.contains("DUE:20261215T003000")) << "the wall-clock start in the user's zone";
    // The alarm is the same instant as DUE, but in UTC with a trailing Z, while DUE has no zone
    // mark.
    EXPECT_TRUE(lines.contains("TRIGGER;VALUE=DATE-TIME:20261214T233000Z"));
    EXPECT_EQ(Reminder::calendarText(program("", "", utc(14, 1), utc(14, 2)).programInfo, "u", utc(14, 1)).count("SUMMARY:: \r\n"), 1)
        << "an empty id and title still join with a colon and a blank";
}

TEST_F(ReminderTest, TextsAreEscapedAndLongLinesFoldedWithoutSplittingCharacters)
{
    // Each é takes two bytes in UTF-8, so forty of them make 80 octets: the summary must be
    // folded, and a fold counted in bytes could fall inside a character.
    const QString title = QString("Line one\nLine two\r\n") + QString(40, QChar(0x00E9)) + QChar(0x0007);
    // A carriage return with its line feed becomes one escaped line break, not two.
    EXPECT_EQ(Reminder::escaped("a\\b;c,d\ne\r\nf"), "a\\\\b\\;c\\,d\\ne\\nf");
    EXPECT_EQ(Reminder::escaped(QString("a") + QChar(0x7F) + "b" + QChar(0x1B) + "c\td"), "ab" "c\td") << "DEL and ESC are dropped, a tab stays";
    const QByteArray text = Reminder::calendarText(program("c", title, utc(14, 1), utc(14, 2)).programInfo, "u", utc(14, 1));
    // Splitting at the line feed leaves the carriage return on each line, so the limit is 75 + 1 =
    // 76.
    for (const QByteArray& line : text.split('\n')) {
        EXPECT_LE(line.size(), 76) << "75 octets and the CR";
        // A sequence cut in two decodes to replacement characters, which encode to other bytes
        // than the line had.
        EXPECT_TRUE(QString::fromUtf8(line).toUtf8() == line) << "no split UTF-8 sequence";
    }
    // Undoes the folding by taking out each line break that is followed by a blank, so the summary
    // can be compared in one piece.
    const QString unfolded = QString::fromUtf8(text).replace("\r\n ", "");
    EXPECT_TRUE(unfolded.contains("SUMMARY:c: Line one\\nLine two\\n" + QString(40, QChar(0x00E9)) + "\r\n"))
        << "a control character is left out";
}

TEST_F(ReminderTest, EveryOutcomeAlerts)
{
    const EPG::Program show = program("one.tv", "Show", utc(14, 10), utc(14, 11)); // already started: added all the same
    RecordingHandler handler;
    QDesktopServices::setUrlHandler("file", &handler, "open");
    Reminder().requestAccessAndAdd(show);
    Reminder().requestAccessAndAdd(show);
    // The handler is removed before the wait for the alerts, so both files must have been handed
    // over by the time the calls returned; only the alerts may come later.
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_TRUE(waitUntil([&] { return alerts.alerts.size() == 2; }));
    EXPECT_EQ(alerts.alerts[0].first, "Reminder added successfully.");
    EXPECT_EQ(alerts.alerts[1].first, "Reminder added successfully.");
    ASSERT_EQ(handler.opened.size(), 2) << "two taps, two reminders";
    // Each call writes a file of its own, even for the same programme.
    EXPECT_NE(handler.opened[0], handler.opened[1]);
    const QString path = handler.opened[0].toLocalFile();
    EXPECT_TRUE(path.startsWith(home.dataHome() + "/mirelo/Reminders/"));
    EXPECT_TRUE(QFile::permissions(path).testFlags(QFile::ReadOwner | QFile::WriteOwner));
    // The owner may read and write; group and others get no access, whatever the umask would have
    // allowed.
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("SUMMARY:one.tv: Show"));

    QUrl refused;
    // An opener that returns false stands for a desktop with no calendar. It keeps the address so
    // the test can check that the file has gone.
    Reminder([&](const QUrl& url) { refused = url; return false; }).requestAccessAndAdd(show);
    ASSERT_TRUE(waitUntil([&] { return alerts.alerts.size() == 3; }));
    EXPECT_EQ(alerts.alerts[2].first, "No default reminder calendar found.");
    EXPECT_FALSE(QFile::exists(refused.toLocalFile())) << "a file nobody took is removed";

    // A file where the folder should be: nothing can be written there.
    ASSERT_TRUE(QDir(Reminder::folder()).removeRecursively());
    // A plain file takes the folder's name, so the folder can't be created again. The opener below
    // would accept anything, so the error can only come from writing.
    QFile blocker(home.dataHome() + "/mirelo/Reminders");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Reminder([](const QUrl&) { return true; }).requestAccessAndAdd(show);
    ASSERT_TRUE(waitUntil([&] { return alerts.alerts.size() == 4; }));
    EXPECT_EQ(alerts.alerts[3].first, "Error adding reminder");
    EXPECT_FALSE(alerts.alerts[3].second.isEmpty()) << "with the error's description";
}

// A programme that has already ended is added all the same, from its row's menu as the user
// reaches it, and the outcome shows: its reminder is due, with its alarm, in the past.
TEST_F(ReminderTest, AnEndedProgrammeFromItsRowIsAddedAndSaysSo)
{
    // With the clock at noon, the 08:00 to 09:00 programme is over and the 11:30 to 13:00 one is
    // running.
    const auto source = storeSource(QUrl("http://127.0.0.1:9/guide.xml"), utc(14, 6));
    const auto channel = storeChannel(*source.guideId, "one.tv", "One");
    const auto ended = storeProgram(channel, "Morning", utc(14, 8), utc(14, 9));
    storeProgram(channel, "Noon", utc(14, 11, 30), utc(14, 13));
    EPGProgramsList list(channel, false, services);
    list.resize(600, 800);
    list.show();
    ASSERT_TRUE(waitUntil([&] { return list.days().has_value(); }));
    QCoreApplication::processEvents();
    // Brings the ended row into view first; the click position worked out below has to lie inside
    // the viewport.
    list.body().scrollToRow(ended.start);
    const auto row = list.body().rowRect(ended.start);
    ASSERT_TRUE(row);
    // Row rectangles are in content coordinates, so the scroll offset comes off: a row centred at
    // 900 with an offset of 700 is clicked at 200.
    const QPoint at = row->center().toPoint() - QPoint(0, int(list.body().contentOffset()));

    RecordingHandler handler;
    QDesktopServices::setUrlHandler("file", &handler, "open");
    QContextMenuEvent press(QContextMenuEvent::Mouse, at, list.body().viewport()->mapToGlobal(at));
    QApplication::sendEvent(list.body().viewport(), &press);
    ui::MenuView* menu = nullptr;
    // The menu appears through the event loop, so it is polled for and kept in the variable
    // outside the lambda.
    ASSERT_TRUE(waitUntil([&] { return (menu = testsupport::shownMenu()) != nullptr; }));
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), "Add to Reminder");
    menu->actions().first()->trigger();
    menu->close();
    ASSERT_TRUE(waitUntil([&] { return alerts.alerts.size() == 1; }));
    QDesktopServices::unsetUrlHandler("file");
    EXPECT_EQ(alerts.alerts[0].first, "Reminder added successfully.");
    ASSERT_EQ(handler.opened.size(), 1);
    QFile file(handler.opened[0].toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The alarm keeps the programme's own start, 08:00 UTC, four hours before the pinned noon, and
    // is not moved to the present.
    EXPECT_TRUE(file.readAll().contains("TRIGGER;VALUE=DATE-TIME:20261214T080000Z"));
}

} // namespace

#include "ReminderTest.moc"
