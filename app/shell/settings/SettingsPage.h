#pragma once

#include "platform/ui/controls/FormView.h"
#include "platform/ui/core/ViewController.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;


namespace shell {

// A page of the settings screen: a grouped list built from the settings as they are stored, and
// built again (one event-loop turn later, once per burst) whenever the appearance, the accent
// colour or one of the page's settings changes (a long list changes in place instead), so every
// page bound to a key shows a change at once. Controls write their setting the moment they are
// used; there is no save step.
class SettingsPage : public ui::ViewController {
    Q_OBJECT
public:
    explicit SettingsPage(QStringList watchedKeys, QWidget* parent = nullptr);

    ui::FormView* form() const { return form_; }
    // Builds the list now (tests, and the first showing).
    void rebuild();
    void scheduleRebuild();

    // A row that acts when clicked: its content spans the row, with a chevron after it when it
    // opens a page. Tests click it.
    static QWidget* addActionRow(ui::FormSection& section, QWidget* content, std::function<void()> action, bool chevron);
    // A horizontal row of a leading widget, a flexible space and trailing widgets.
    static QWidget* rowContent(QWidget* leading, const QList<QWidget*>& trailing = {});
    // A plain text in the body style; secondary for values.
    static QLabel* bodyText(const QString& text, bool secondary = false);
    // The checkmark of the chosen row: gray unless a colour is given.
    static QLabel* checkmark(std::optional<QColor> color = std::nullopt);

signals:
    // The list shows the settings as they are now (built again or changed in place).
    void updated();

protected:
    // One of the page's settings changed: builds the list again unless the page can do less.
    virtual void settingChanged() { scheduleRebuild(); }
    void viewDidLoad() override;
    // The page takes the keyboard, so Esc goes back from it.
    void viewDidAppear(bool animated) override;
    virtual void build(ui::FormView& form) = 0;

private:
    QStringList watchedKeys_;
    QVBoxLayout* layout_ = nullptr;
    QPointer<ui::FormView> form_;
    bool rebuildPending_ = false;
};

} // namespace shell
