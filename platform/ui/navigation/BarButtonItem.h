#pragma once

#include "platform/ui/menu/Menu.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QToolButton;

namespace ui {

// An item of a navigation bar or a toolbar: a titled or symbol button (with an action or a menu),
// a custom view, or a flexible or fixed space between items.
class BarButtonItem : public QObject {
    Q_OBJECT
public:
    enum class Kind { Button, CustomView, FlexibleSpace, FixedSpace };
    enum class Style { Plain, Done };

    static BarButtonItem* withTitle(const QString& title, std::function<void()> action = {}, QObject* parent = nullptr);
    static BarButtonItem* withImage(const QString& symbolName, std::function<void()> action = {}, QObject* parent = nullptr);
    static BarButtonItem* withMenu(const QString& symbolName, MenuProvider menu, QObject* parent = nullptr);
    static BarButtonItem* withCustomView(QWidget* view, QObject* parent = nullptr); // the item takes the view
    static BarButtonItem* flexibleSpace(QObject* parent = nullptr);
    static BarButtonItem* fixedSpace(int width, QObject* parent = nullptr);

    ~BarButtonItem() override;

    Kind kind() const { return kind_; }
    QString title() const { return title_; }
    void setTitle(const QString& title);
    QString image() const { return image_; }
    void setImage(const QString& symbolName);
    Style style() const { return style_; }
    void setStyle(Style style);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    std::optional<QColor> tintColor() const { return tint_; }
    void setTintColor(std::optional<QColor> color);
    void setAction(std::function<void()> action) { action_ = std::move(action); }
    // A menu made at each opening; shown on a plain click when it is the primary action.
    void setMenu(MenuProvider menu, bool primaryAction = true);
    bool hasMenu() const { return static_cast<bool>(menu_); }
    QWidget* customView() const { return customView_; }
    int width() const { return width_; }

    // The widget a bar shows for this item (made on first use, owned by `parent`).
    QWidget* makeWidget(QWidget* parent);
    void trigger();

signals:
    void changed();

private:
    explicit BarButtonItem(Kind kind, QObject* parent);
    void refresh(QToolButton* button) const;
    Kind kind_;
    QString title_;
    QString image_;
    Style style_ = Style::Plain;
    bool enabled_ = true;
    std::optional<QColor> tint_;
    std::function<void()> action_;
    MenuProvider menu_;
    bool menuIsPrimary_ = true;
    QPointer<QWidget> customView_;
    int width_ = 0;
};

} // namespace ui
