#include "KitTestSupport.h"

#include "platform/errors/ErrorHandle.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/presentation/AlertController.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace ui;

namespace {
class AlertTest : public uitest::KitTest {
protected:
    void SetUp() override { KitAlertPresenter::install(); }
    void TearDown() override { platform::AlertPresenter::install(nullptr); }
};
} // namespace

TEST_F(AlertTest, ErrorPolicyAlertShowsMarkupAsPlainText)
{
    auto* root = new ViewController;
    Window window(root);
    window.show();
    const QString title = "<b>Portal</b> said <a href='x'>no</a>";
    const QString message = "<img src=x onerror=alert(1)>&amp;";
    platform::Utility::handle(title, message, platform::ErrorPolicy::alert());
    EXPECT_EQ(ViewController::topMost(), root); // not yet: a later turn of the loop
    uitest::settle();

    auto* alert = qobject_cast<AlertController*>(ViewController::topMost());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(alert->messageLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(alert->titleLabel()->text(), title);
    EXPECT_EQ(alert->messageLabel()->text(), message);
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttons()[0]->text(), "OK");

    alert->buttons()[0]->click();
    uitest::settle();
    EXPECT_EQ(ViewController::topMost(), root);
}

TEST_F(AlertTest, NewAlertStacksOnTheOneShown)
{
    auto* root = new ViewController;
    Window window(root);
    window.show();
    platform::Utility::handle("first", std::nullopt, platform::ErrorPolicy::alert());
    platform::Utility::handle("second", std::nullopt, platform::ErrorPolicy::alert());
    uitest::settle();
    auto* top = qobject_cast<AlertController*>(ViewController::topMost());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->alertTitle(), "second");
    EXPECT_EQ(top->message(), std::nullopt);
    EXPECT_EQ(qobject_cast<AlertController*>(top->presentingViewController())->alertTitle(), "first");
}

TEST_F(AlertTest, ActionRunsAfterDismissalAndSeesTheTypedText)
{
    auto* root = new ViewController;
    Window window(root);
    window.show();
    auto* alert = new AlertController("Rename", QString("Enter a new name"));
    QLineEdit* field = alert->addTextField([](QLineEdit* f) { f->setText("Old"); });
    QString typed;
    bool cancelled = false;
    alert->addAction({"Cancel", AlertController::Action::Role::Cancel, [&] { cancelled = true; }});
    alert->addAction({"Save", AlertController::Action::Role::Default, [&] { typed = field->text(); }});
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    root->present(alert);
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 10000)) << "typing goes to the field at once";
    field->setText("New name");
    QTest::keyClick(alert, Qt::Key_Return);
    EXPECT_EQ(typed, "New name");
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(AlertTest, EscapeTriggersTheCancelAction)
{
    auto* root = new ViewController;
    Window window(root);
    window.show();
    auto* alert = new AlertController("Delete?", QString("This action cannot be undone."), AlertController::Style::ActionSheet);
    bool deleted = false, cancelled = false;
    alert->addAction({"Delete", AlertController::Action::Role::Destructive, [&] { deleted = true; }});
    alert->addAction({"Cancel", AlertController::Action::Role::Cancel, [&] { cancelled = true; }});
    root->present(alert);
    QTest::keyClick(alert, Qt::Key_Escape);
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(deleted);
}

// Escape means "cancel": it closes an alert whose only button is "OK" through that button, and one
// whose only button deletes without running it.
TEST_F(AlertTest, EscapeNeverRunsALoneDestructiveAction)
{
    const struct {
        AlertController::Action::Role role;
        bool runs;
    } table[] = {{AlertController::Action::Role::Default, true}, {AlertController::Action::Role::Destructive, false}};
    for (const auto& row : table) {
        auto* root = new ViewController;
        Window window(root);
        window.show();
        auto* alert = new AlertController("Delete from all devices?", QString("It will be removed from all your devices."));
        bool ran = false;
        alert->addAction({"Button", row.role, [&] { ran = true; }});
        root->present(alert);
        QTest::keyClick(alert, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return root->presentedViewController() == nullptr; }, 10000)) << int(row.role);
        uitest::settle();
        EXPECT_EQ(ran, row.runs) << int(row.role);
    }
}

TEST_F(AlertTest, NoWindowMeansNoAlert)
{
    platform::Utility::handle("nobody", std::nullopt, platform::ErrorPolicy::alert());
    uitest::settle();
    EXPECT_EQ(ViewController::topMost(), nullptr);
}
