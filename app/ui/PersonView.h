#pragma once

#include <QWidget>

class QLabel;

// One credit: the round avatar above the name (two lines at most) and the part (one line).
class PersonView : public QWidget {
    Q_OBJECT
public:
    PersonView(const QString& role, const QString& name, QWidget* parent = nullptr);
    static constexpr int cellWidth = 80;
    QLabel* nameLabel() const { return name_; }
    QLabel* roleLabel() const { return role_; }

private:
    QLabel* name_;
    QLabel* role_;
};
