#pragma once

#include <QString>

// One credit of a title: the part ("Director", "Actor", "Cast") and the name as sent.
struct Person {
    QString role;
    QString name;
    bool operator==(const Person&) const = default;
};
