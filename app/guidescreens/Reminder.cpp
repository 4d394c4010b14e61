/*
 * Writes a programme as an iCalendar to-do into its own file and passes that file to the opener.
 * requestAccessAndAdd() runs the whole path: calendarText() builds the lines from escaped values,
 * folded() wraps each one, and the file is committed before the opener sees it. Each of its exits
 * raises one alert.
 */
#include "app/guidescreens/Reminder.h"

#include "app/guidescreens/GuideDateTexts.h"

#include "platform/errors/ErrorHandle.h"
#include "platform/storage/AppDataStorable.h"
#include "platform/storage/FileManager.h"
#include "platform/time/Clock.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QSaveFile>
#include <QUuid>

namespace {
// The quoted T and Z are literal characters; Z marks the time as UTC, which is why the date is
// converted first.
QString utcStamp(const QDateTime& date)
{
    return date.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

// Folds a content line at 75 octets without splitting a UTF-8 sequence.
QByteArray folded(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    QByteArray out;
    int lineLength = 0;
    for (int i = 0; i < bytes.size();) {
        int length = 1;
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // The lead byte tells how many bytes the character takes: "é" starts with 0xC3, so its two
        // bytes move together.
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        // The limit excludes the CRLF. With 74 octets on the line, a two-byte character would make
        // 76, so it goes to the next line, whose count starts at 1 for the leading space.
        if (lineLength + length > 75) {
            out += "\r\n ";
            lineLength = 1;
        }
        out += bytes.mid(i, length);
        lineLength += length;
        i += length;
    }
    return out + "\r\n";
}
} // namespace

// An empty opener is replaced here, so opener_ can be called without a check.
Reminder::Reminder(Opener opener)
    : opener_(opener ? std::move(opener) : Opener([](const QUrl& url) { return QDesktopServices::openUrl(url); }))
{
}

QString Reminder::folder()
{
    return platform::storage::FileManager::createDirectoryIfNeeded(platform::storage::AppGroup().containerURL() +
                                                                   QStringLiteral("/Reminders"));
}

QString Reminder::escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' || c == u';' || c == u',') {
            out += u'\\';
            out += c;
        } else if (c == u'\r') {
            // Skips the LF of a CRLF pair so that it gives one escaped break, not two.
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            out += QStringLiteral("\\n");
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7F) {
            continue; // other control characters are not allowed in a text value
        } else {
            out += c;
        }
    }
    return out;
}

QString Reminder::notes(const EPG::ProgramInfo& info)
{
    return GuideDateTexts::abbreviatedDate(info.start) + u' ' + GuideDateTexts::time(info.start) + QStringLiteral(" - ") +
           GuideDateTexts::time(info.stop);
}

QByteArray Reminder::calendarText(const EPG::ProgramInfo& info, const QString& uid, const QDateTime& stamp)
{
    // Escaped before folding, since the backslashes count towards the line length.
    const QString summary = escaped(info.channelId + QStringLiteral(": ") + info.title);
    // Due as a wall-clock time to the minute in the user's zone, as the user reads it; the alarm
    // at the absolute start.
    const QDateTime localStart = info.start.toTimeZone(platform::Clock::current()->timeZone());
    // Carries no Z, so it reads as local time, and the seconds are forced to zero: a start at
    // 19:05:30 is due at 190500, while the alarm keeps the 30 seconds.
    const QString due = localStart.toString(QStringLiteral("yyyyMMdd'T'HHmm'00'"));
    const QStringList lines{
        QStringLiteral("BEGIN:VCALENDAR"),
        QStringLiteral("VERSION:2.0"),
        QStringLiteral("PRODID:-//Mirelo//Guide Reminders//EN"),
        QStringLiteral("BEGIN:VTODO"),
        QStringLiteral("UID:") + uid,
        QStringLiteral("DTSTAMP:") + utcStamp(stamp),
        QStringLiteral("SUMMARY:") + summary,
        QStringLiteral("DESCRIPTION:") + escaped(notes(info)),
        QStringLiteral("DUE:") + due,
        QStringLiteral("BEGIN:VALARM"),
        QStringLiteral("ACTION:DISPLAY"),
        QStringLiteral("DESCRIPTION:") + summary,
        QStringLiteral("TRIGGER;VALUE=DATE-TIME:") + utcStamp(info.start),
        QStringLiteral("END:VALARM"),
        QStringLiteral("END:VTODO"),
        QStringLiteral("END:VCALENDAR"),
    };
    QByteArray text;
    for (const QString& line : lines)
        text += folded(line);
    return text;
}

void Reminder::requestAccessAndAdd(const EPG::Program& program) const
{
    // One fresh id serves as both the file name and the UID, so repeated requests neither
    // overwrite a file nor share an entry.
    const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString path = folder() + u'/' + uid + QStringLiteral(".ics");
    const auto alert = [](const QString& title, std::optional<QString> message = std::nullopt) {
        platform::Utility::handle(QCoreApplication::translate("Reminder", title.toUtf8().constData()), message,
                                  platform::ErrorPolicy::alert());
    };
    QSaveFile file(path);
    // The order matters: access is narrowed to the owner before any content is written, and the
    // file appears under its final name only on commit(). The first failing step skips the rest.
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                         file.write(calendarText(program.programInfo, uid, platform::Clock::current()->now())) >= 0 && file.commit();
    if (!written) {
        // Read before cancelWriting(), so that the message belongs to the step that failed.
        const QString description = file.errorString();
        file.cancelWriting();
        alert(errorText, description);
        return;
    }
    if (!opener_(QUrl::fromLocalFile(path))) {
        // Nothing took the file, so it is not left behind. After a successful hand-over it stays,
        // as the program opening it may read it later.
        QFile::remove(path);
        alert(noCalendarText);
        return;
    }
    alert(addedText);
}
