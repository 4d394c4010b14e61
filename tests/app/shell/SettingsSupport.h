#pragma once

// A settings screen in a window of its own over a temporary home, and the lookups its tests share.
#include "app/shell/settings/BCP47View.h"
#include "app/shell/settings/LanguageRowsView.h"
#include "app/shell/settings/SettingsPage.h"
#include "app/shell/settings/SettingsView.h"

#include "platform/color/AccentPalette.h"
#include "platform/color/AppColor.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/ui/controls/FormView.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/theme/Theme.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace settingstest {

class SettingsFixture : public testsupport::TempHomeTest {
public: // the table cases of the tests call them
    void SetUp() override
    {
        // The accent colour is one per process: every test starts from the first launch's.
        platform::color::AppColor::shared().setColor(platform::color::accentPalette().first());
        ui::Theme::shared().setAppearance(ui::Appearance::System);
    }
    void TearDown() override
    {
        window.reset();
        ui::Theme::shared().setAppearance(ui::Appearance::System);
        ui::Theme::shared().applyToApplication();
    }

    shell::SettingsView* open(shell::SettingsServices services = {}, QSize size = {820, 760})
    {
        auto* settings = new shell::SettingsView(std::move(services));
        window = std::make_unique<ui::Window>(settings);
        window->resize(size);
        window->show();
        settings->list()->loadViewIfNeeded();
        return settings;
    }
    // Pushes a page on the settings stack and ends the slide.
    template <typename Page>
    Page* show(Page* page)
    {
        auto* navigation = static_cast<shell::SettingsView*>(window->rootViewController());
        navigation->pushViewController(page, false);
        navigation->finishTransition();
        page->loadViewIfNeeded();
        return page;
    }

    // The row of a page holding a label with this text (or a ListLabel with this title).
    static QWidget* row(shell::SettingsPage& page, const QString& text)
    {
        if (!page.form())
            return nullptr;
        for (QLabel* label : page.form()->findChildren<QLabel*>())
            if (label->text() == text)
                return rowOf(label);
        return nullptr;
    }
    static QWidget* rowOf(QWidget* widget)
    {
        while (widget && widget->parentWidget() && !qobject_cast<ui::FormSection*>(widget->parentWidget()->parentWidget()))
            widget = widget->parentWidget();
        return widget;
    }
    // Clicks a row and waits for the page to show the outcome.
    static void clickAndWaitForUpdate(shell::SettingsPage& page, QWidget* row)
    {
        ASSERT_TRUE(row);
        QSignalSpy updated(&page, &shell::SettingsPage::updated);
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, row->height() / 2));
        ASSERT_TRUE(updated.count() > 0 || updated.wait(10000));
    }
    // The texts of the rows that show a checkmark.
    static QStringList checked(shell::SettingsPage& page)
    {
        QStringList texts;
        for (QLabel* mark : page.form()->findChildren<QLabel*>(QStringLiteral("checkmark")))
            for (QLabel* label : rowOf(mark)->findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    texts << label->text();
        return texts;
    }

    // The language pages draw their rows: the checked row's name, and a click on a named row.
    static QStringList checked(shell::BCP47View& page)
    {
        const auto row = page.rows() ? page.rows()->checkedRow() : std::nullopt;
        return row ? QStringList{page.rows()->name(*row)} : QStringList{};
    }
    static void choose(shell::BCP47View& page, const QString& name)
    {
        ASSERT_TRUE(page.rows());
        const auto row = page.rows()->rowNamed(name);
        ASSERT_TRUE(row.has_value()) << name.toStdString();
        QSignalSpy updated(&page, &shell::SettingsPage::updated);
        QTest::mouseClick(page.rows(), Qt::LeftButton, {}, page.rows()->rowRect(*row).center());
        ASSERT_TRUE(updated.count() > 0 || updated.wait(10000));
    }

    std::unique_ptr<ui::Window> window;
};

} // namespace settingstest
