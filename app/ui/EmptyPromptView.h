#pragma once

#include <QWidget>

class QLabel;

// The placeholder of an empty list: a large faint symbol over a caption. The caption is a
// translation key, looked up before it is shown; the symbol name is used as given.
class EmptyPromptView : public QWidget {
    Q_OBJECT
public:
    EmptyPromptView(const QString& systemName, const QString& title, QWidget* parent = nullptr);

    const QString& systemName() const { return systemName_; }
    const QString& title() const { return title_; }
    QString shownTitle() const;

private:
    QString systemName_;
    QString title_;
    QLabel* symbol_;
    QLabel* caption_;
};
