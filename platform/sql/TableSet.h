#pragma once

#include <QSet>
#include <QString>

namespace platform::sql {

// A set of table names (lower-cased, as SQLite compares them), or "every table" after a schema
// change. Observation compares what a request read with what a transaction wrote.
class TableSet {
public:
    static TableSet everything()
    {
        TableSet set;
        set.all_ = true;
        return set;
    }

    void insert(const QString& table) { names_.insert(table.toLower()); }
    void insertEverything() { all_ = true; }
    void unite(const TableSet& other)
    {
        all_ = all_ || other.all_;
        names_.unite(other.names_);
    }
    void clear()
    {
        all_ = false;
        names_.clear();
    }

    bool isEmpty() const { return !all_ && names_.isEmpty(); }
    bool isEverything() const { return all_; }
    bool contains(const QString& table) const { return all_ || names_.contains(table.toLower()); }
    bool intersects(const TableSet& other) const
    {
        if (isEmpty() || other.isEmpty())
            return false;
        return all_ || other.all_ || names_.intersects(other.names_);
    }
    const QSet<QString>& names() const { return names_; }

private:
    QSet<QString> names_;
    bool all_ = false;
};

} // namespace platform::sql
