#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform::sql {
class Database;
class DatabasePool;
} // namespace platform::sql

namespace EPG {

// The optional extras of one programme.
struct ProgramDetail {
    std::optional<qint64> id;
    std::optional<qint64> programInfoId;
    std::optional<QString> icon;
    QStringList categories;             // file order
    QMap<QString, QStringList> credits; // role element name to the names under it, file order
    std::optional<QMap<QString, QString>> video;
    std::optional<QMap<QString, QString>> audio;

    // Stored forms: JSON with sorted keys.
    static QByteArray categoriesToJson(const QStringList& categories);
    static QByteArray creditsToJson(const QMap<QString, QStringList>& credits);
    static QByteArray mapToJson(const QMap<QString, QString>& map);
    static std::optional<QStringList> categoriesFromJson(QByteArrayView json);
    static std::optional<QMap<QString, QStringList>> creditsFromJson(QByteArrayView json);
    static std::optional<QMap<QString, QString>> mapFromJson(QByteArrayView json);

    void save(platform::sql::Database& db); // throws DatabaseError
};

} // namespace EPG
