// The settings screen and its pages over a real settings store: what each shows for what is
// stored (anything unreadable shows the default), what each control stores, and the accent marks.
#include "app/shell/settings/AppearanceDestination.h"
#include "app/shell/settings/BCP47View.h"
#include "app/shell/settings/GeneralView.h"
#include "app/shell/settings/ListLabel.h"
#include "app/shell/settings/NetworkDestination.h"
#include "app/shell/settings/PiPDestination.h"
#include "app/shell/settings/SettingsText.h"

#include "Orvane/util/LanguageTables.h"

#include "platform/settings/UserDefaults.h"
#include "platform/ui/controls/Buttons.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/theme/Animation.h"

#include "tests/app/shell/SettingsSupport.h"

#include <QLineEdit>

using namespace settingstest;
using platform::color::AppColor;
using platform::color::Color;
using platform::settings::UserDefaults;
namespace keys = platform::settings::keys;

namespace {

class SettingsViewTest : public SettingsFixture {
protected:
    UserDefaults& store = UserDefaults::standard();
};

TEST_F(SettingsViewTest, EachPageShowsTheStoredValueAndItsDefaultForAnythingUnreadable)
{
    struct Case {
        const char* what;
        QString key;
        std::optional<UserDefaults::Value> stored; // none: nothing stored
        std::function<void(SettingsViewTest&)> check;
    };
    auto appearance = [](const char* expected) {
        return [expected](SettingsViewTest& t) {
            t.open();
            EXPECT_EQ(static_cast<shell::SettingsView*>(t.window->rootViewController())->list()->appearanceValue(), expected);
        };
    };
    auto pip = [](const char* expected) {
        return [expected](SettingsViewTest& t) { EXPECT_EQ(t.open()->list()->pipValue(), expected); };
    };
    auto toggle = [](const char* title, bool on) {
        return [title, on](SettingsViewTest& t) {
            t.open();
            auto* general = t.show(new shell::GeneralView);
            ASSERT_TRUE(general->toggle(title));
            EXPECT_EQ(general->toggle(title)->isChecked(), on);
        };
    };
    auto language = [](QString key, const char* checkedRow) {
        return [key, checkedRow](SettingsViewTest& t) {
            t.open();
            auto* page = t.show(new shell::BCP47View(QStringLiteral("Audio"), key));
            EXPECT_EQ(checked(*page), checkedRow ? QStringList{checkedRow} : QStringList{});
        };
    };
    auto userAgent = [](const char* shown) {
        return [shown](SettingsViewTest& t) {
            t.open();
            EXPECT_EQ(t.show(new shell::NetworkDestination)->userAgentField()->text(), shown);
        };
    };
    const Case cases[] = {
        {"style absent", keys::mainUserInterfaceStyle, std::nullopt, appearance("Follow System")},
        {"style 1", keys::mainUserInterfaceStyle, qint64(1), appearance("Light")},
        {"style 2", keys::mainUserInterfaceStyle, qint64(2), appearance("Dark")},
        {"style 7", keys::mainUserInterfaceStyle, qint64(7), appearance("Unknown")},
        {"style -1", keys::mainUserInterfaceStyle, qint64(-1), appearance("Unknown")},
        {"style as text", keys::mainUserInterfaceStyle, QStringLiteral("2"), appearance("Follow System")},
        {"pip absent", keys::mpvPiP, std::nullopt, pip("Auto")},
        {"pip disabled", keys::mpvPiP, QByteArray(R"({"disabled":{}})"), pip("Disabled")},
        {"pip as text", keys::mpvPiP, QStringLiteral(R"({"disabled":{}})"), pip("Auto")},
        {"pip undecodable", keys::mpvPiP, QByteArray("{}"), pip("Auto")},
        {"epg as text", keys::epgEnabled, QStringLiteral("false"), toggle("EPG", true)},
        {"epg off", keys::epgEnabled, false, toggle("EPG", false)},
        {"notification 0", keys::epgNotificationEnabled, qint64(0), toggle("EPG Notification", false)},
        {"deinterlace 2.5", keys::mpvDeinterlace, 2.5, toggle("Deinterlace", false)},
        {"deinterlace on", keys::mpvDeinterlace, true, toggle("Deinterlace", true)},
        {"reconnect as data", keys::globalMPVReconnect, QByteArray("0"), toggle("Reconnect Streamed", true)},
        {"alang absent", keys::globalMPVTrackSelectionAlang, std::nullopt, language(keys::globalMPVTrackSelectionAlang, "Auto")},
        {"alang number", keys::globalMPVTrackSelectionAlang, qint64(3), language(keys::globalMPVTrackSelectionAlang, "Auto")},
        {"alang unknown code", keys::globalMPVTrackSelectionAlang, QStringLiteral("zz-ZZ"),
         language(keys::globalMPVTrackSelectionAlang, nullptr)},
        {"user agent absent", keys::mpvUserAgent, std::nullopt, userAgent("")},
        {"user agent number", keys::mpvUserAgent, qint64(5), userAgent("")},
        {"user agent", keys::mpvUserAgent, QStringLiteral(" Agent/1 "), userAgent(" Agent/1 ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stored)
            store.set(c.key, *c.stored);
        else
            store.remove(c.key);
        c.check(*this);
        window.reset();
        store.remove(c.key);
    }
}

TEST_F(SettingsViewTest, AStyleIsStoredAsItsNumberAndRestylesEveryWindowAtOnce)
{
    open();
    ui::Window other;
    other.show();
    auto* page = show(new shell::AppearanceDestination);
    EXPECT_EQ(checked(*page), QStringList({"Follow System", "Blue"}));

    clickAndWaitForUpdate(*page, row(*page, "Dark"));
    EXPECT_EQ(store.object(keys::mainUserInterfaceStyle), UserDefaults::Value(qint64(2)));
    EXPECT_TRUE(ui::Theme::shared().isDark());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), ui::Theme::darkPalette().background);
    EXPECT_EQ(checked(*page), QStringList({"Dark", "Blue"}));

    clickAndWaitForUpdate(*page, row(*page, "Follow System"));
    EXPECT_EQ(store.object(keys::mainUserInterfaceStyle), UserDefaults::Value(qint64(0)));
    EXPECT_EQ(ui::Theme::shared().appearance(), ui::Appearance::System);

    // The list below shows the stored style when the user comes back.
    clickAndWaitForUpdate(*page, row(*page, "Light"));
    auto* settings = static_cast<shell::SettingsView*>(window->rootViewController());
    settings->popViewController(false);
    QTRY_VERIFY_WITH_TIMEOUT(row(*settings->list(), "Light"), 10000);
}

TEST_F(SettingsViewTest, AccentMarksFollowTheSharedColourAndTheCustomRowKeepsItsOwn)
{
    open();
    auto* page = show(new shell::AppearanceDestination);
    auto swatch = [&] { return rowOf(page->form()->findChild<QWidget*>("customColorPicker"))->findChild<QWidget*>("dashedSwatch"); };
    EXPECT_EQ(checked(*page), QStringList({"Follow System", "Blue"}));
    EXPECT_TRUE(swatch()) << "the first launch's accent is a preset: the custom row is an outline";

    page->setAccentColor(Color{0.2, 0.4, 0.6, 0.5}); // as the picker gives it, half opaque
    QTRY_VERIFY_WITH_TIMEOUT(!swatch(), 10000);
    EXPECT_EQ(checked(*page), QStringList{"Follow System"});
    EXPECT_EQ(AppColor::shared().color().alpha, 0.5);
    EXPECT_EQ(store.object(keys::mainAppColor), UserDefaults::Value(qint64(0x336699)));

    clickAndWaitForUpdate(*page, row(*page, "Green"));
    EXPECT_EQ(checked(*page), QStringList({"Follow System", "Green"}));
    EXPECT_FALSE(swatch()) << "tapping a preset leaves the custom colour as picked";
    EXPECT_EQ(store.object(keys::mainAppColor), UserDefaults::Value(qint64(0x009373)));

    // A preset mark compares 0xRRGGBB values: opacity plays no part.
    EXPECT_EQ(shell::AppearanceDestination::checkedPreset(Color{1.0, 0.0, 128.0 / 255, 0.3}), 2);
    EXPECT_EQ(shell::AppearanceDestination::presets().size(), 6);
    EXPECT_EQ(shell::AppearanceDestination::presets().first().color.hexValue(), 0x0A84FF);
}

TEST_F(SettingsViewTest, ControlsStoreWhatTheUserChoseTheMomentTheyAreUsed)
{
    open();
    auto* pip = show(new shell::PiPDestination);
    clickAndWaitForUpdate(*pip, row(*pip, "Disabled"));
    EXPECT_EQ(store.object(keys::mpvPiP), UserDefaults::Value(QByteArray(R"({"disabled":{}})")));
    EXPECT_EQ(checked(*pip), QStringList{"Disabled"});

    auto* audio = show(new shell::BCP47View(QStringLiteral("Audio"), keys::globalMPVTrackSelectionAlang));
    const auto& languages = orvane::BCP47Helper::languages();
    ASSERT_FALSE(languages.empty());
    choose(*audio, languages.front().name);
    EXPECT_EQ(store.object(keys::globalMPVTrackSelectionAlang), UserDefaults::Value(languages.front().code));
    EXPECT_EQ(checked(*audio), QStringList{languages.front().name});
    choose(*audio, "Auto");
    EXPECT_FALSE(store.object(keys::globalMPVTrackSelectionAlang)) << "Auto removes the key";

    auto* general = show(new shell::GeneralView);
    QTest::mouseClick(general->toggle("EPG"), Qt::LeftButton);
    EXPECT_EQ(store.object(keys::epgEnabled), UserDefaults::Value(false));
    EXPECT_FALSE(store.object(keys::epgNotificationEnabled)) << "switching EPG off leaves EPG Notification alone";
    EXPECT_TRUE(general->toggle("EPG Notification")->isEnabled());

    auto* network = show(new shell::NetworkDestination);
    QTest::keyClicks(network->userAgentField(), " My Agent ");
    EXPECT_EQ(store.object(keys::mpvUserAgent), UserDefaults::Value(QStringLiteral(" My Agent ")));
    network->userAgentField()->selectAll();
    QTest::keyClick(network->userAgentField(), Qt::Key_Backspace);
    EXPECT_EQ(store.object(keys::mpvUserAgent), UserDefaults::Value(QString())) << "cleared is the empty text, not absent";
}

// The language page pushed from "General" has every row of its own the first time it paints, with
// the page before it gone; its rows take the keys: the arrows move, Return chooses, Esc goes back.
TEST_F(SettingsViewTest, ALanguagePageShowsItsOwnRowsWhenItFirstPaintsAndTakesTheKeys)
{
    ui::AnimationsDisabled still;
    open();
    auto* general = show(new shell::GeneralView);
    auto* navigation = static_cast<shell::SettingsView*>(window->rootViewController());

    struct FirstPaint : QObject {
        shell::GeneralView* before = nullptr;
        std::optional<int> rows;
        bool beforeVisible = true;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && !rows)
                if (auto* painted = qobject_cast<shell::LanguageRowsView*>(watched)) {
                    rows = painted->rowCount();
                    beforeVisible = before->isVisible();
                }
            return false;
        }
    } firstPaint;
    firstPaint.before = general;
    qApp->installEventFilter(&firstPaint);
    QWidget* audioRow = nullptr;
    for (shell::ListLabel* label : general->form()->findChildren<shell::ListLabel*>())
        if (label->title() == "Audio")
            audioRow = rowOf(label);
    ASSERT_NE(audioRow, nullptr);
    QTest::mouseClick(audioRow, Qt::LeftButton, {}, QPoint(20, audioRow->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstPaint.rows.has_value(); }, 10000));
    qApp->removeEventFilter(&firstPaint);
    const auto& languages = orvane::BCP47Helper::languages();
    EXPECT_EQ(*firstPaint.rows, int(languages.size()) + 1);
    EXPECT_FALSE(firstPaint.beforeVisible);

    auto* audio = qobject_cast<shell::BCP47View*>(navigation->topViewController());
    ASSERT_NE(audio, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == audio->rows(); }, 10000));
    QTest::keyClick(audio->rows(), Qt::Key_Down); // the ring shows on the checked row, "Auto"
    QTest::keyClick(audio->rows(), Qt::Key_Down);
    EXPECT_EQ(audio->rows()->currentRow(), 1);
    QTest::keyClick(audio->rows(), Qt::Key_Return);
    EXPECT_EQ(store.object(keys::globalMPVTrackSelectionAlang), UserDefaults::Value(languages.front().code));
    EXPECT_EQ(checked(*audio), QStringList{languages.front().name});
    QTest::keyClick(audio->rows(), Qt::Key_Escape);
    navigation->finishTransition();
    EXPECT_EQ(navigation->topViewController(), general);
}

TEST_F(SettingsViewTest, RowsOpenTheirPagesAndGoingBackFromTheListClosesTheSettings)
{
    int favorites = 0;
    shell::SettingsServices services;
    services.makeFavorites = [&] {
        ++favorites;
        return new ui::ViewController;
    };
    auto* settings = open(services);
    shell::SettingsListView* list = settings->list();
    const std::pair<const char*, const char*> links[] = {
        {"Appearance", "Appearance"}, {"Network", "Network"}, {"General", "General"},
        {"Picture in Picture", "Picture in Picture"}, {"Favorites", ""},
    };
    for (const auto& [rowTitle, pageTitle] : links) {
        SCOPED_TRACE(rowTitle);
        ASSERT_TRUE(list->row(rowTitle));
        QTest::mouseClick(list->row(rowTitle), Qt::LeftButton, {}, QPoint(20, list->row(rowTitle)->height() / 2));
        settings->finishTransition();
        ASSERT_EQ(settings->viewControllers().size(), 2);
        EXPECT_EQ(settings->topViewController()->title(), pageTitle);
        settings->popViewController(false);
        settings->finishTransition();
    }
    EXPECT_EQ(favorites, 1);
    // Without a screen of their own the history rows open nothing.
    QTest::mouseClick(list->row("Playback History"), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(settings->viewControllers().size(), 1);

    // Presented over a window's root, Esc on the list closes the settings.
    auto* root = new ui::ViewController;
    ui::Window host(root);
    host.resize(800, 700);
    host.show();
    QPointer<shell::SettingsView> presented = new shell::SettingsView;
    root->present(presented, false);
    ASSERT_EQ(root->presentedViewController(), presented);
    QTest::keyClick(presented, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!root->presentedViewController(), 10000);
}

TEST_F(SettingsViewTest, HistoricalKeysReadInCorrectEnglish)
{
    EXPECT_EQ(shell::settingsText("Unkown"), "Unknown");
    EXPECT_EQ(shell::settingsText("Preffered language"), "Preferred language");
    EXPECT_EQ(shell::settingsText("Audio"), "Audio");
    open();
    auto* general = show(new shell::GeneralView);
    EXPECT_EQ(general->form()->sections().at(1)->headerLabel()->text(), "PREFERRED LANGUAGE");
}

} // namespace
