#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace orvane {

// Reads a table in the strings-file form ("key" = "value";), as the module's resources ship
// them. Lines that are not entries are skipped.
QHash<QString, QString> readStringsTable(const QByteArray& content);

// The languages offered for the preferred track languages (BCP 47 tags), from the module's
// "BCP47" table, loaded once.
class BCP47Helper {
public:
    struct Language {
        QString code;
        QString name;
        QString displayName() const { return name + QStringLiteral(" (") + code + QLatin1Char(')'); }
    };
    static const QHash<QString, QString>& table();
    static const std::vector<Language>& languages(); // sorted as a user expects in a list
    // The sort, apart so it can be checked on any table.
    static std::vector<Language> sortedLanguages(const QHash<QString, QString>& table);
};

// Names of track languages as containers report them (ISO 639 codes), from the "ISO639" table.
class ISO639Helper {
public:
    static const QHash<QString, QString>& table();
    // The bracketed name for a track's language, or empty for none, "und" or an unknown code.
    static QString languagePart(const std::optional<QString>& code);
};

} // namespace orvane
