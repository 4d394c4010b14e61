#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <stdexcept>

// How records become database rows and back: every coding key a column; maps and nested records
// JSON text with sorted keys; dates UTC text "yyyy-MM-dd HH:mm:ss.SSS"; an absent optional NULL
// (an invalid QVariant). The storage layer binds `rowValues()` in `columnNames()` order and hands
// fetched rows back as a column-name map.
namespace model {

// A row that does not decode into its record: a missing or unconvertible column.
class RowDecodingError : public std::runtime_error {
public:
    RowDecodingError(const QString& table, const QString& column, const QString& problem);
};

QString dateToRowText(const QDateTime& date);
// Nothing when the text is no date in one of the stored forms.
std::optional<QDateTime> dateFromRowText(QStringView text);

// Readers of one column; each throws RowDecodingError for a missing (or, when required, NULL)
// column and for a value of the wrong kind.
class RowReader {
public:
    RowReader(const QVariantMap& row, QString table) : row_(row), table_(std::move(table)) {}

    qint64 integer(const QString& column) const;
    std::optional<qint64> optionalInteger(const QString& column) const;
    double real(const QString& column) const;
    bool boolean(const QString& column) const;
    QString text(const QString& column) const;
    std::optional<QString> optionalText(const QString& column) const;
    QDateTime date(const QString& column) const;
    std::optional<QDateTime> optionalDate(const QString& column) const;
    QJsonObject jsonObject(const QString& column) const;

    [[noreturn]] void fail(const QString& column, const QString& problem) const;

private:
    const QVariant* present(const QString& column) const; // nullptr when NULL; throws when missing
    const QVariantMap& row_;
    QString table_;
};

} // namespace model
