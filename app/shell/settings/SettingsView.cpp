/*
 * Builds the root list of the settings and the sheet that holds it. A click on a linked row
 * creates its page and pushes it onto the navigation controller around the list; going back from
 * the list dismisses that controller. The list watches the two keys whose values it shows, so a
 * change to either builds all rows again and refills the title lookup.
 */
#include "app/shell/settings/SettingsView.h"

#include "app/shell/settings/AppearanceDestination.h"
#include "app/shell/settings/GeneralView.h"
#include "app/shell/settings/ListLabel.h"
#include "app/shell/settings/MailView.h"
#include "app/shell/settings/NetworkDestination.h"
#include "app/shell/settings/PiPDestination.h"
#include "app/shell/settings/SettingsText.h"

#include "platform/settings/SettingsKeys.h"
#include "platform/ui/controls/FormView.h"
#include "platform/ui/navigation/NavigationItem.h"

#include <QLabel>

namespace shell {

namespace keys = platform::settings::keys;
namespace defaults = platform::settings::defaults;
using platform::settings::InterfaceStyle;


// The keys given to the base class are the ones the two stored values read. A row that shows
// another setting needs its key here too, or its text goes stale.
SettingsListView::SettingsListView(SettingsServices services, QWidget* parent)
    : SettingsPage({keys::mainUserInterfaceStyle, keys::mpvPiP}, parent), services_(std::move(services)),
      userInterfaceStyle_(defaults::mainUserInterfaceStyle, keys::mainUserInterfaceStyle), pip_(defaults::mpvPiP, keys::mpvPiP)
{
    setTitle(tr("Settings"));
    navigationItem()->setLargeTitleDisplayMode(ui::NavigationItem::LargeTitleDisplayMode::Never);
}

QString SettingsListView::styleText(InterfaceStyle style)
{
    // There is no default case, so a value outside the named ones leaves the switch and gets the
    // text after it.
    switch (style) {
    case InterfaceStyle::unspecified:
        return tr("Follow System");
    case InterfaceStyle::light:
        return tr("Light");
    case InterfaceStyle::dark:
        return tr("Dark");
    }
    return settingsText("Unkown"); // a value from elsewhere; the window follows the system
}

// Gives null for a title not in the list, and also for a row already deleted, since the map holds
// QPointers.
QWidget* SettingsListView::row(const QString& title) const { return rows_.value(title); }

void SettingsListView::push(ui::ViewController* page)
{
    // Null arrives here when a row's maker is missing or itself returns null.
    if (!page)
        return;
    // Without a navigation controller nothing would take over the newly made page, so it is
    // deleted here.
    if (ui::NavigationController* navigation = navigationController())
        navigation->pushViewController(page, true);
    else
        delete page;
}

bool SettingsListView::handleBack()
{
    if (ui::NavigationController* navigation = navigationController())
        navigation->dismiss(true);
    // The step counts as handled even when there was no controller to dismiss.
    return true;
}

void SettingsListView::build(ui::FormView& form)
{
    using ui::TextStyle;
    auto link = [this](ui::FormSection& section, ListLabel* label, std::function<ui::ViewController*()> make,
                       std::optional<QString> value = std::nullopt) {
        // With a value the row reads label, flexible space, value, chevron. Without one the bare
        // label is passed on and addActionRow wraps it.
        QWidget* content = value ? rowContent(label, {bodyText(*value, true)}) : label;
        // The page is made on the click, not while the list is built, so each click gets a new
        // one.
        rows_.insert(label->title(), addActionRow(section, content, [this, make = std::move(make)] { push(make ? make() : nullptr); }, true));
    };
    // The previous rows still exist here, as rebuild only schedules their deletion; clearing keeps
    // row() from handing one out.
    rows_.clear();

    ui::FormSection* general = form.addSection();
    link(*general, new ListLabel(tr("Appearance"), QStringLiteral("circle.lefthalf.striped.horizontal.inverse"), std::nullopt, tileColor::gray),
         [] { return new AppearanceDestination; }, appearanceValue());
    link(*general, new ListLabel(tr("Network"), QStringLiteral("network"), std::nullopt, tileColor::blue), [] { return new NetworkDestination; });

    ui::FormSection* player = form.addSection();
    link(*player, new ListLabel(tr("General"), QStringLiteral("gear"), TextStyle::Callout, tileColor::gray), [] { return new GeneralView; });
    link(*player, new ListLabel(tr("Picture in Picture"), QStringLiteral("pip.enter"), TextStyle::Footnote, tileColor::blue),
         [] { return new PiPDestination; }, pipValue());

    ui::FormSection* recents = form.addSection();
    link(*recents, new ListLabel(tr("Favorites"), QStringLiteral("star"), TextStyle::Callout, tileColor::pink), services_.makeFavorites);
    link(*recents, new ListLabel(tr("Recently Deleted"), QStringLiteral("trash"), TextStyle::Callout, tileColor::red),
         services_.makeRecentlyDeleted);
    link(*recents, new ListLabel(tr("Playback History"), QStringLiteral("clock.arrow.circlepath"), TextStyle::Callout, tileColor::purple),
         services_.makeRecents);

    ui::FormSection* feedback = form.addSection();
    // Feedback does not go through link because it pushes no page: its action calls the composer
    // directly and the row has no chevron.
    rows_.insert(tr("Feedback"), addActionRow(*feedback, new ListLabel(tr("Feedback"), QStringLiteral("envelope"), TextStyle::Footnote, tileColor::orange),
                                              [this] { MailView::compose(this); }, false));
}

SettingsView::SettingsView(SettingsServices services, QWidget* parent)
    : ui::NavigationController(nullptr, parent), list_(new SettingsListView(std::move(services)))
{
    setModalPresentationStyle(ui::PresentationStyle::Sheet);
    setSheetDetents({ui::SheetDetent::large()});
    // Being the root of this stack is what gives the list the navigation controller that push and
    // handleBack ask for.
    setViewControllers({list_});
}

} // namespace shell
