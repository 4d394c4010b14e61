#pragma once

#include "app/playlists/NewSourceForm.h"
#include "tests/app/storage/manager/ManagerFixture.h"

#include "platform/errors/ErrorHandle.h"
#include "platform/ui/controls/Buttons.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/theme/Animation.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <optional>

// The add forms in a window over a manager of the test's own (temporary stores, loopback
// sources), with the kit's alerts and no animations.
class FormsFixture : public ManagerFixture {
protected:
    struct Alert {
        QString title;
        QString message;
    };

    void SetUp() override
    {
        ManagerFixture::SetUp();
        M3U::Token::device().getOrCreate();
        makeManager();
        ui::KitAlertPresenter::install();
        root = new ui::ViewController;
        window = std::make_unique<ui::Window>(root);
        window->resize(900, 800);
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        platform::AlertPresenter::install(nullptr);
        ManagerFixture::TearDown();
    }

    // The form the last call of SubscribeForms put on screen.
    template <typename Form>
    Form* presentedForm() const
    {
        auto* navigation = qobject_cast<ui::NavigationController*>(root->presentedViewController());
        if (!navigation || navigation->viewControllers().isEmpty())
            return nullptr;
        return qobject_cast<Form*>(navigation->viewControllers().front());
    }
    bool isFormOpen() const { return qobject_cast<ui::NavigationController*>(root->presentedViewController()) != nullptr; }

    static void press(NewSourceForm* form) { QTest::mouseClick(form->subscribeButton(), Qt::LeftButton); }

    // The alert on top, closed with its "OK"; none when there is none.
    std::optional<Alert> takeAlert()
    {
        if (!QTest::qWaitFor([] { return qobject_cast<ui::AlertController*>(ui::ViewController::topMost()) != nullptr; }, 10000))
            return std::nullopt;
        auto* alert = qobject_cast<ui::AlertController*>(ui::ViewController::topMost());
        Alert shown{alert->alertTitle(), alert->message().value_or(QString())};
        alert->buttons().front()->click();
        QCoreApplication::processEvents();
        return shown;
    }
    // Waits until the form has closed after a success.
    void waitUntilClosed() { EXPECT_TRUE(QTest::qWaitFor([this] { return !isFormOpen(); }, 10000)) << "the form stayed open"; }

    ui::AnimationsDisabled still;
    ui::ViewController* root = nullptr;
    std::unique_ptr<ui::Window> window;
};
