// How the user leaves what is presented on the desktop: a sheet's close control, Esc and the
// backdrop, a question before typed text is thrown away, and keys that never reach the screen
// under a presentation.
#include "KitTestSupport.h"

#include "platform/ui/controls/SearchField.h"
#include "platform/ui/core/HostingController.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/presentation/PresentationHost.h"
#include "platform/ui/testing/Screenshot.h"
#include "platform/ui/theme/Theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ui;

namespace {

// A screen below every presentation, with a field that holds the keyboard focus.
struct Below {
    Below()
    {
        root = new ViewController;
        field = new QLineEdit(root);
        field->setGeometry(10, 10, 200, 30);
        window = std::make_unique<Window>(root);
        window->resize(900, 600);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        field->setFocus();
    }
    ViewController* root;
    QLineEdit* field;
    std::unique_ptr<Window> window;
};

// A form sheet: one field (or a search field) in a plain hosting controller.
HostingController* formSheet(QLineEdit** field, bool search = false)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    if (search) {
        auto* searchField = new SearchField(content);
        layout->addWidget(searchField);
        *field = searchField->findChild<QLineEdit*>() ? searchField->findChild<QLineEdit*>() : qobject_cast<QLineEdit*>(searchField);
    } else {
        *field = new QLineEdit(content);
        layout->addWidget(*field);
    }
    layout->addStretch();
    return new HostingController(content);
}

class SheetDismissalTest : public uitest::KitTest {};

} // namespace

TEST_F(SheetDismissalTest, EverySheetOffersAVisibleCloseControlUnlessItShowsOneOfItsOwn)
{
    enum class Kind { plain, transparentHosting, barWithDone, ownControl, modal, fullScreen };
    const struct {
        Kind kind;
        bool offered;
    } table[] = {{Kind::plain, true},        {Kind::transparentHosting, true}, {Kind::barWithDone, false},
                 {Kind::ownControl, false},  {Kind::modal, false},             {Kind::fullScreen, false}};
    for (const auto& row : table) {
        Below below;
        ViewController* sheet = nullptr;
        switch (row.kind) {
        case Kind::plain: sheet = new ViewController; break;
        case Kind::transparentHosting: sheet = HostingController::transparent(new QLabel("Info")); break;
        case Kind::barWithDone: {
            auto* page = new ViewController;
            page->navigationItem()->setRightBarButtonItem(BarButtonItem::withTitle("Done", [] {}, page));
            sheet = new NavigationController(page);
            break;
        }
        case Kind::ownControl: sheet = new ViewController; PresentationHost::setProvidesCloseControl(sheet, true); break;
        case Kind::modal: sheet = new ViewController; sheet->setModalInPresentation(true); break;
        case Kind::fullScreen: sheet = new ViewController; sheet->setModalPresentationStyle(PresentationStyle::FullScreen); break;
        }
        below.root->present(sheet, false);
        uitest::settle();
        QToolButton* close = PresentationHost::hostOf(sheet)->closeButton();
        ASSERT_EQ(close != nullptr, row.offered) << int(row.kind);
        if (!close)
            continue;
        EXPECT_TRUE(close->isVisible());
        EXPECT_EQ(close->accessibleName(), "Close");
        // In the sheet's top trailing corner, whole, and drawn above the sheet.
        const QRect frame = sheet->geometry();
        EXPECT_TRUE(frame.contains(close->geometry())) << int(row.kind);
        EXPECT_GT(close->geometry().left(), frame.center().x());
        EXPECT_LT(close->geometry().top(), frame.top() + 44);
        QTest::mouseClick(close, Qt::LeftButton);
        uitest::settle();
        EXPECT_EQ(below.root->presentedViewController(), nullptr) << int(row.kind);
    }
}

TEST_F(SheetDismissalTest, EscapeLeavesASheetAndKeysNeverReachTheScreenBelow)
{
    Below below;
    auto* sheet = new ViewController;
    below.root->present(sheet, false);
    uitest::settle();
    // The focus stayed in the screen below: what is typed there is the sheet's, not the field's.
    below.field->setFocus();
    QTest::keyClicks(below.field, "abc");
    EXPECT_EQ(below.field->text(), "");
    QTest::keyClick(below.field, Qt::Key_Escape);
    uitest::settle();
    EXPECT_EQ(below.root->presentedViewController(), nullptr);
    QTest::keyClicks(below.field, "abc");
    EXPECT_EQ(below.field->text(), "abc") << "with the sheet gone the screen takes keys again";
}

// Esc, the backdrop and the close control ask first when a field of the sheet holds typed text;
// "Keep Editing" keeps the sheet and its text, "Discard" closes it. Text set by the program and
// a search are not the user's work to lose.
TEST_F(SheetDismissalTest, TypedTextIsNeverThrownAwayWithoutAsking)
{
    enum class Way { escape, backdrop, closeControl };
    for (Way way : {Way::escape, Way::backdrop, Way::closeControl}) {
        Below below;
        QLineEdit* field = nullptr;
        auto* sheet = formSheet(&field);
        sheet->setSheetDetents({SheetDetent::medium()});
        below.root->present(sheet, false);
        uitest::settle();
        field->setFocus();
        QTest::keyClicks(field, "http://127.0.0.1/list.m3u");
        auto leave = [&] {
            switch (way) {
            case Way::escape: QTest::keyClick(field, Qt::Key_Escape); break;
            case Way::backdrop: QTest::mouseClick(PresentationHost::hostOf(sheet), Qt::LeftButton, {}, QPoint(5, 5)); break;
            case Way::closeControl: QTest::mouseClick(PresentationHost::hostOf(sheet)->closeButton(), Qt::LeftButton); break;
            }
            uitest::settle();
        };
        leave();
        auto* question = qobject_cast<AlertController*>(sheet->presentedViewController());
        ASSERT_NE(question, nullptr) << int(way);
        EXPECT_EQ(question->alertTitle(), "Discard Changes?");
        QTest::keyClick(question, Qt::Key_Escape);
        uitest::settle();
        EXPECT_EQ(below.root->presentedViewController(), sheet) << "Esc keeps editing";
        EXPECT_EQ(field->text(), "http://127.0.0.1/list.m3u");

        leave();
        question = qobject_cast<AlertController*>(sheet->presentedViewController());
        ASSERT_NE(question, nullptr) << int(way);
        int discard = -1;
        for (int i = 0; i < question->actions().size(); ++i)
            if (question->actions().at(i).title == "Discard")
                discard = i;
        ASSERT_GE(discard, 0);
        EXPECT_EQ(question->actions().at(discard).role, AlertController::Action::Role::Destructive);
        question->trigger(discard);
        uitest::settle();
        EXPECT_EQ(below.root->presentedViewController(), nullptr) << int(way);
    }
    for (bool search : {false, true}) {
        Below below;
        QLineEdit* field = nullptr;
        auto* sheet = formSheet(&field, search);
        below.root->present(sheet, false);
        uitest::settle();
        if (search)
            QTest::keyClicks(field, "news");
        else
            field->setText("Filled in by the program");
        QTest::keyClick(field, Qt::Key_Escape);
        uitest::settle();
        if (search) { // the first Esc ends the search, the next one leaves
            EXPECT_EQ(below.root->presentedViewController(), sheet);
            QTest::keyClick(field, Qt::Key_Escape);
            uitest::settle();
        }
        EXPECT_EQ(below.root->presentedViewController(), nullptr) << search;
    }
}

// A sheet's backdrop is opaque whatever its controller paints (a transparent host, a material):
// nothing of the screen below shows inside it.
TEST_F(SheetDismissalTest, ASheetCoversTheScreenBelowWithItsMaterial)
{
    for (std::optional<Material> material : {std::optional<Material>(), std::optional<Material>(Material::Thick),
                                             std::optional<Material>(Material::UltraThin)}) {
        auto* root = new ViewController;
        root->setAutoFillBackground(true);
        QPalette red = root->palette();
        red.setColor(QPalette::Window, Qt::red);
        root->setPalette(red);
        Window window(root);
        window.resize(800, 600);
        window.show();
        auto* sheet = HostingController::transparent(new QWidget);
        PresentationHost::setSheetMaterial(sheet, material);
        root->present(sheet, false);
        uitest::settle();
        const QImage image = Screenshot::grab(&window);
        const QRect frame = sheet->geometry().adjusted(20, 60, -20, -20);
        for (QPoint p : {frame.topLeft(), frame.center(), frame.bottomRight()}) {
            const QColor c = image.pixelColor(p);
            EXPECT_FALSE(c.red() > c.green() + 40) << "red shows through at " << p.x() << "," << p.y();
        }
        // Outside the sheet the screen below shows, dimmed.
        const QColor beside = image.pixelColor(5, frame.bottom());
        EXPECT_GT(beside.red(), beside.green() + 40);
        if (material) {
            QImage expected(1, 1, QImage::Format_ARGB32);
            expected.fill(PresentationHost::sheetBackground());
            QPainter painter(&expected);
            painter.fillRect(expected.rect(), MaterialPainter::color(*material, Theme::shared().isDark()));
            painter.end();
            const QColor want = expected.pixelColor(0, 0);
            const QColor got = image.pixelColor(frame.center());
            EXPECT_LE(std::abs(got.red() - want.red()) + std::abs(got.green() - want.green()) + std::abs(got.blue() - want.blue()), 6);
        }
    }
}

// A sheet is not a push: when it goes, the keys go back to the widget that held them before it
// came, or, when that one is gone or hidden, to the widget the screen below names; not to the
// first field of the window, where hiding the sheet drops them.
TEST_F(SheetDismissalTest, KeysGoBackToWhereTheyWereWhenASheetGoes)
{
    // `screen`: the screen itself held them (a click on its bar reaches it; bar buttons take none).
    enum class Before { kept, hidden, deleted, screen };
    for (Before before : {Before::kept, Before::hidden, Before::deleted, Before::screen}) {
        Below below;
        auto* grid = new QLineEdit(below.root);
        auto* list = new QLineEdit(below.root);
        grid->setGeometry(10, 60, 200, 30);
        list->setGeometry(10, 110, 200, 30);
        grid->show();
        list->show();
        ViewController::setPreferredFocusWidget(below.root, list);
        if (before == Before::screen)
            below.root->setFocus();
        else
            grid->setFocus();
        auto* sheet = new ViewController;
        below.root->present(sheet, false);
        uitest::settle();
        ASSERT_TRUE(sheet->isAncestorOf(QApplication::focusWidget())) << int(before);
        if (before == Before::hidden)
            grid->hide();
        else if (before == Before::deleted)
            delete grid;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        uitest::settle();
        ASSERT_EQ(below.root->presentedViewController(), nullptr);
        QLineEdit* expected = before == Before::kept ? grid : list;
        EXPECT_EQ(QApplication::focusWidget(), expected) << int(before);
        QTest::keyClicks(QApplication::focusWidget(), "x");
        EXPECT_EQ(expected->text(), "x") << int(before);
    }
}
