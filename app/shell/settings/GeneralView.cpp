#include "app/shell/settings/GeneralView.h"

#include "app/shell/settings/BCP47View.h"
#include "app/shell/settings/ListLabel.h"
#include "app/shell/settings/SettingsText.h"

#include "platform/color/Color.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/ui/controls/Buttons.h"
#include "platform/ui/controls/FormView.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/theme/Theme.h"

namespace shell {

namespace keys = platform::settings::keys;
namespace defaults = platform::settings::defaults;

namespace {
const QColor rose = platform::color::Color::fromHex(0xFF0080).toQColor(); // the accent preset "Rose"
} // namespace

GeneralView::GeneralView(QWidget* parent)
    : SettingsPage({}, parent), deinterlace_(defaults::mpvDeinterlace, keys::mpvDeinterlace),
      reconnect_(defaults::globalMPVReconnect, keys::globalMPVReconnect), epgEnabled_(defaults::epgEnabled, keys::epgEnabled),
      epgNotificationEnabled_(defaults::epgNotificationEnabled, keys::epgNotificationEnabled)
{
    setTitle(tr("General"));
}

ui::Switch* GeneralView::toggle(const QString& title) const
{
    return form() ? form()->findChild<ui::Switch*>(title) : nullptr;
}

void GeneralView::build(ui::FormView& form)
{
    auto addSwitch = [](ui::FormSection& section, ListLabel* label, platform::settings::AppDefaults<bool>& setting) {
        auto* toggle = new ui::Switch;
        toggle->setObjectName(label->title());
        toggle->setChecked(setting.value());
        toggle->setTint(ui::Theme::shared().accentColor());
        QObject::connect(toggle, &ui::Switch::toggled, toggle, [&setting](bool on) { setting.setValue(on); });
        section.addRow(rowContent(label, {toggle}))->setMinimumHeight(46);
    };
    using ui::TextStyle;

    ui::FormSection* engine = form.addSection();
    addSwitch(*engine, new ListLabel(tr("Deinterlace"), QStringLiteral("rectangle.pattern.checkered"), TextStyle::Callout, tileColor::cyan),
              deinterlace_);
    addSwitch(*engine, new ListLabel(tr("Reconnect Streamed"), QStringLiteral("pipe.and.drop"), TextStyle::Footnote, tileColor::indigo),
              reconnect_);

    ui::FormSection* languages = form.addSection(settingsText("Preffered language"));
    addActionRow(*languages, new ListLabel(tr("Audio"), QStringLiteral("music.note"), std::nullopt, tileColor::blue),
                 [this] { pushLanguagePage(tr("Audio"), keys::globalMPVTrackSelectionAlang); }, true);
    addActionRow(*languages, new ListLabel(tr("Subtitle"), QStringLiteral("text.bubble"), std::nullopt, tileColor::purple),
                 [this] { pushLanguagePage(tr("Subtitle"), keys::globalMPVTrackSelectionSlang); }, true);

    ui::FormSection* guide = form.addSection(tr("EPG"));
    addSwitch(*guide, new ListLabel(tr("EPG"), QStringLiteral("calendar"), TextStyle::Callout, tileColor::pink), epgEnabled_);
    addSwitch(*guide, new ListLabel(tr("EPG Notification"), QStringLiteral("bell"), TextStyle::Callout, rose), epgNotificationEnabled_);
}

void GeneralView::pushLanguagePage(const QString& title, const QString& key)
{
    if (ui::NavigationController* navigation = navigationController())
        navigation->pushViewController(new BCP47View(title, key), true);
}

} // namespace shell
