#pragma once

#include "app/shell/settings/SettingsPage.h"

#include "platform/settings/AppDefaults.h"
#include "platform/settings/InterfaceStyle.h"
#include "platform/settings/PiPMode.h"
#include "platform/ui/navigation/NavigationController.h"

#include <QHash>
#include <QPointer>

#include <functional>

namespace shell {

// The screens the settings list opens that other areas build: favourites (the channel browser),
// recently deleted and the play history. A missing one leaves its row without an action.
struct SettingsServices {
    std::function<ui::ViewController*()> makeFavorites;
    std::function<ui::ViewController*()> makeRecentlyDeleted;
    std::function<ui::ViewController*()> makeRecents;
};

// The root list of the settings screen: appearance and network; general and picture-in-picture;
// favourites, recently deleted and history; feedback. The two values (the interface style and
// the picture-in-picture mode) follow the stored settings live.
class SettingsListView : public SettingsPage {
    Q_OBJECT
public:
    explicit SettingsListView(SettingsServices services, QWidget* parent = nullptr);

    // The value texts of the two rows that show one.
    static QString styleText(platform::settings::InterfaceStyle style);
    QString appearanceValue() const { return styleText(userInterfaceStyle_.value()); }
    QString pipValue() const { return platform::settings::title(pip_.value()); }

    // The row titled `title` in the list as it is now.
    QWidget* row(const QString& title) const;

protected:
    void build(ui::FormView& form) override;
    // Going back from the list closes the settings.
    bool handleBack() override;

private:
    void push(ui::ViewController* page);

    SettingsServices services_;
    platform::settings::AppDefaults<platform::settings::InterfaceStyle> userInterfaceStyle_;
    platform::settings::AppDefaults<platform::settings::PiPMode> pip_;
    QHash<QString, QPointer<QWidget>> rows_;
};

// The settings screen: a modal sheet holding its own navigation stack, tinted with the accent
// colour, whose root is the settings list. Every change is stored the moment it is made.
class SettingsView : public ui::NavigationController {
    Q_OBJECT
public:
    explicit SettingsView(SettingsServices services = {}, QWidget* parent = nullptr);

    SettingsListView* list() const { return list_; }

private:
    SettingsListView* list_;
};

} // namespace shell
