#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/ui/controls/SearchField.h"

#include <optional>

namespace ui {

class BarButtonItem;
class SearchField;

// What a controller shows in the navigation bar while it is on top.
class NavigationItem : public QObject {
    Q_OBJECT
public:
    enum class LargeTitleDisplayMode { Automatic, Always, Never };

    explicit NavigationItem(QObject* parent = nullptr) : QObject(parent) {}

    QString title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; emit changed(); }
    LargeTitleDisplayMode largeTitleDisplayMode() const { return largeTitleMode_; }
    void setLargeTitleDisplayMode(LargeTitleDisplayMode mode) { largeTitleMode_ = mode; emit changed(); }
    // What the next controller's back button says; the title when absent.
    std::optional<QString> backButtonTitle() const { return backTitle_; }
    void setBackButtonTitle(std::optional<QString> title) { backTitle_ = std::move(title); emit changed(); }
    bool hidesBackButton() const { return hidesBack_; }
    void setHidesBackButton(bool hides) { hidesBack_ = hides; emit changed(); }
    QWidget* titleView() const { return titleView_; }
    void setTitleView(QWidget* view) { titleView_ = view; emit changed(); }

    // A search field shown in a row of its own under the titles; not owned (the screen keeps it).
    SearchField* searchField() const { return searchField_; }
    void setSearchField(SearchField* field) { searchField_ = field; emit changed(); }

    QList<BarButtonItem*> leftBarButtonItems() const { return left_; }
    QList<BarButtonItem*> rightBarButtonItems() const { return right_; }
    // The item takes unowned items; the first right item sits at the trailing edge.
    void setLeftBarButtonItems(const QList<BarButtonItem*>& items);
    void setRightBarButtonItems(const QList<BarButtonItem*>& items);
    void setRightBarButtonItem(BarButtonItem* item) { setRightBarButtonItems(item ? QList<BarButtonItem*>{item} : QList<BarButtonItem*>{}); }
    void setLeftBarButtonItem(BarButtonItem* item) { setLeftBarButtonItems(item ? QList<BarButtonItem*>{item} : QList<BarButtonItem*>{}); }

signals:
    void changed();

private:
    QString title_;
    LargeTitleDisplayMode largeTitleMode_ = LargeTitleDisplayMode::Automatic;
    std::optional<QString> backTitle_;
    bool hidesBack_ = false;
    QPointer<QWidget> titleView_;
    QPointer<SearchField> searchField_;
    QList<BarButtonItem*> left_;
    QList<BarButtonItem*> right_;
};

} // namespace ui
