#pragma once

#include "app/playlists/SubscribeSession.h"
#include "platform/ui/core/ViewController.h"

#include <QColor>

#include <exception>
#include <memory>

class PaletteView;
namespace M3U {
class Manager;
}
namespace ui {
class FormView;
class NavigationController;
class PillButton;
class TextField;
} // namespace ui

// The shape every add form shares: a grouped form under an inline title with "Cancel", a colour
// grid over the preset palette with a colour drawn at random, and a last section with the
// "Subscribe" button, whose label turns into a white spinner while a subscription starts.
// Each form is made fresh for one opening and lives in a navigation stack of its own.
class NewSourceForm : public ui::ViewController {
    Q_OBJECT
public:
    ~NewSourceForm() override;

    // The form in its own navigation stack, ready to present.
    static ui::NavigationController* inNavigationStack(NewSourceForm* form);

    ui::FormView* formView() const { return form_; }
    ui::PillButton* subscribeButton() const { return subscribeButton_; }
    PaletteView* paletteView() const { return palette_; }
    QColor selectedColor() const { return selectedColor_; }
    void setSelectedColor(const QColor& color);
    SubscribeState state() const { return session_->state; }
    // "Cancel": closes the form; a subscription under way goes on without it.
    void cancel();

    // One of the preset colours, uniformly at random; 0xF44A4A if there were none.
    static QColor randomPaletteColor();
    // What the colour travels as: 0xRRGGBB, or 0 when it has no such value.
    static qint64 colorValue(const QColor& color);
    // The title of every failure alert.
    static QString failureTitle();
    // The failure alert over whatever screen is on top, in a later turn of the event loop.
    static void reportFailure(const QString& message);
    static void reportFailure(const std::exception_ptr& error);

protected:
    NewSourceForm(const QString& title, M3U::Manager& manager, QWidget* parent = nullptr);

    // Subclasses add their fields first, then call these two in this order.
    void addColorSection();
    void addSubscribeSection();
    // A plain one-line field: no autocorrection, no capitalisation, return does nothing more.
    static ui::TextField* makeField(const QString& placeholder);

    // The "Subscribe" press.
    virtual void subscribe() = 0;

    M3U::Manager& manager() const { return manager_; }
    const std::shared_ptr<SubscribeSession>& session() const { return session_; }

private:
    void showState(SubscribeState state);

    M3U::Manager& manager_;
    std::shared_ptr<SubscribeSession> session_ = std::make_shared<SubscribeSession>();
    ui::FormView* form_;
    PaletteView* palette_ = nullptr;
    ui::PillButton* subscribeButton_ = nullptr;
    QColor selectedColor_ = randomPaletteColor();
    bool closing_ = false;
};
