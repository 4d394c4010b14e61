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

// Every alert can be left without harm, and the keys mean the same in each: Return runs the
// default action (cancelling where there is none), Esc cancels. A destructive action without a
// "Cancel" of its own gets one; a caller's own "Cancel" is never doubled. The keys work wherever
// the focus stayed, also in the screen below the alert.
TEST_F(AlertTest, EveryAlertCanBeLeftAndReturnAndEscapeMeanTheSameInEach)
{
    using Role = AlertController::Action::Role;
    struct Given {
        const char* title;
        Role role;
    };
    const struct {
        QList<Given> actions;
        QStringList buttons;
        const char* onReturn; // the handler that runs, "" for none
        const char* onEscape;
    } table[] = {
        {{{"OK", Role::Default}}, {"OK"}, "OK", "OK"},
        {{{"Delete", Role::Destructive}}, {"Delete", "Cancel"}, "", ""},
        {{{"Delete", Role::Destructive}, {"Cancel", Role::Cancel}}, {"Delete", "Cancel"}, "Cancel", "Cancel"},
        {{{"Cancel", Role::Cancel}, {"Delete", Role::Destructive}}, {"Cancel", "Delete"}, "Cancel", "Cancel"},
        {{{"Cancel", Role::Cancel}, {"Settings", Role::Default}}, {"Cancel", "Settings"}, "Settings", "Cancel"},
        {{{"Delete", Role::Destructive}, {"Keep", Role::Default}}, {"Delete", "Keep", "Cancel"}, "Keep", ""},
    };
    for (const auto& row : table) {
        for (bool fromBelow : {false, true}) {
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
                auto* root = new ViewController;
                auto* below = new QLineEdit(root);
                Window window(root);
                window.show();
                window.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
                below->setFocus();
                auto* alert = new AlertController("Confirm Deletion?", std::nullopt);
                QString ran;
                for (const Given& given : row.actions)
                    alert->addAction({given.title, given.role, [&ran, title = QString(given.title)] { ran = title; }});
                QStringList buttons;
                for (QPushButton* button : alert->buttons())
                    buttons << button->text();
                EXPECT_EQ(buttons, row.buttons) << row.buttons.join(",").toStdString();
                root->present(alert);
                uitest::settle();
                QTest::keyClick(fromBelow ? static_cast<QWidget*>(below) : alert, key);
                ASSERT_TRUE(QTest::qWaitFor([&] { return root->presentedViewController() == nullptr; }, 10000))
                    << row.buttons.join(",").toStdString() << " key " << key << " from below " << fromBelow;
                uitest::settle();
                EXPECT_EQ(ran, key == Qt::Key_Return ? row.onReturn : row.onEscape) << row.buttons.join(",").toStdString();
                EXPECT_TRUE(below->text().isEmpty()) << "the screen below took no key";
            }
        }
    }
}

TEST_F(AlertTest, NoWindowMeansNoAlert)
{
    platform::Utility::handle("nobody", std::nullopt, platform::ErrorPolicy::alert());
    uitest::settle();
    EXPECT_EQ(ViewController::topMost(), nullptr);
}
