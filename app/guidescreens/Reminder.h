#pragma once

#include "app/guide/records/EPGProgram.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>

// Puts one programme into the user's reminders: an iCalendar to-do due at the programme's start,
// with an alarm then, written to the reminders folder and handed to the desktop's calendar
// (whatever opens .ics files). Every outcome is reported in an alert. Each request is
// independent: adding the same programme twice adds two reminders.
class Reminder {
public:
    // Hands the written file to the desktop; false when nothing took it. QDesktopServices by default.
    using Opener = std::function<bool(const QUrl& file)>;

    static inline const QString addedText = QStringLiteral("Reminder added successfully.");
    static inline const QString errorText = QStringLiteral("Error adding reminder");
    static inline const QString noCalendarText = QStringLiteral("No default reminder calendar found.");

    explicit Reminder(Opener opener = {});

    // Writes and hands over the reminder, then alerts. GUI thread.
    void requestAccessAndAdd(const EPG::Program& program) const;

    // "$XDG_DATA_HOME/mirelo/Reminders", created 0700 when missing.
    static QString folder();
    // The calendar text of a programme's reminder, lines ending in CRLF and folded at 75 octets.
    static QByteArray calendarText(const EPG::ProgramInfo& info, const QString& uid, const QDateTime& stamp);
    // The notes: the start's abbreviated date and time, " - ", the stop's time.
    static QString notes(const EPG::ProgramInfo& info);
    // A text value escaped for iCalendar (backslash, semicolon, comma, line breaks).
    static QString escaped(const QString& text);

private:
    Opener opener_;
};
