// The settings screen and its pages, light and dark, rendered to PNG files under the build
// folder: each shot checks the rows it must show.
#include "app/shell/settings/AppearanceDestination.h"
#include "app/shell/settings/BCP47View.h"
#include "app/shell/settings/GeneralView.h"
#include "app/shell/settings/ListLabel.h"
#include "app/shell/settings/NetworkDestination.h"
#include "app/shell/settings/PiPDestination.h"
#include "app/shell/settings/WindowAppearance.h"

#include "Orvane/util/LanguageTables.h"
#include "platform/settings/AppDefaults.h"
#include "platform/ui/controls/Buttons.h"
#include "platform/ui/testing/Screenshot.h"

#include "tests/app/shell/SettingsSupport.h"

#include <QLineEdit>

using namespace settingstest;
namespace keys = platform::settings::keys;
using platform::settings::InterfaceStyle;

namespace {

class SettingsScreenshotTest : public SettingsFixture, public ::testing::WithParamInterface<InterfaceStyle> {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        platform::settings::AppDefaults<InterfaceStyle>(InterfaceStyle::unspecified, keys::mainUserInterfaceStyle).setValue(GetParam());
        shell::applyInterfaceStyle(GetParam());
    }
    void save(const QString& what)
    {
        const QString path = QStringLiteral(MIRELO_TEST_BUILD_DIR) + "/screenshots/settings-" + what +
                             (GetParam() == InterfaceStyle::dark ? "-dark.png" : "-light.png");
        ASSERT_TRUE(ui::Screenshot::save(ui::Screenshot::grab(window.get()), path));
    }
    static int rowCount(shell::SettingsPage& page)
    {
        int rows = 0;
        for (ui::FormSection* section : page.form()->sections())
            rows += section->rowCount();
        return rows;
    }
};

TEST_P(SettingsScreenshotTest, TheListAndEveryPage)
{
    platform::settings::AppDefaults<platform::settings::PiPMode>(platform::settings::PiPMode::automatically, keys::mpvPiP)
        .setValue(platform::settings::PiPMode::disabled);
    auto* settings = open({}, {600, 760});
    shell::SettingsListView* list = settings->list();
    const QList<shell::ListLabel*> labels = list->form()->findChildren<shell::ListLabel*>();
    ASSERT_EQ(labels.size(), 8);
    for (shell::ListLabel* label : labels) {
        SCOPED_TRACE(label->title().toStdString());
        EXPECT_GE(list->row(label->title())->height(), 46);
        EXPECT_EQ(label->style().tileSide(), 32);
        EXPECT_GE(label->width(), label->sizeHint().width()) << "the whole title shows";
    }
    EXPECT_TRUE(row(*list, GetParam() == InterfaceStyle::dark ? "Dark" : "Light"));
    EXPECT_TRUE(row(*list, "Disabled"));
    save("list");

    auto* appearance = show(new shell::AppearanceDestination);
    EXPECT_EQ(rowCount(*appearance), 3 + 6 + 1);
    EXPECT_EQ(appearance->form()->findChildren<QWidget*>("dashedSwatch").size(), 1);
    save("appearance");
    settings->popViewController(false);

    auto* general = show(new shell::GeneralView);
    EXPECT_EQ(rowCount(*general), 6);
    EXPECT_EQ(general->form()->findChildren<ui::Switch*>().size(), 4);
    save("general");
    settings->popViewController(false);

    auto* pip = show(new shell::PiPDestination);
    EXPECT_EQ(checked(*pip), QStringList{"Disabled"});
    save("pip");
    settings->popViewController(false);

    auto* network = show(new shell::NetworkDestination);
    EXPECT_EQ(network->userAgentField()->placeholderText(), "Optional");
    EXPECT_GT(network->userAgentField()->width(), 300) << "the field takes the rest of the row";
    save("network");
    settings->popViewController(false);

    auto* audio = show(new shell::BCP47View(QStringLiteral("Audio"), keys::globalMPVTrackSelectionAlang));
    EXPECT_EQ(audio->rows()->rowCount(), int(orvane::BCP47Helper::languages().size()) + 1);
    EXPECT_EQ(checked(*audio), QStringList{"Auto"});
    save("audio");
}

INSTANTIATE_TEST_SUITE_P(Appearances, SettingsScreenshotTest, ::testing::Values(InterfaceStyle::light, InterfaceStyle::dark),
                         [](const auto& info) { return info.param == InterfaceStyle::dark ? "Dark" : "Light"; });

} // namespace
