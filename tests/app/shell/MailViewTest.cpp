// The feedback mail: its message, the mailto: address the desktop's mail program receives, and
// the alert when no program takes it.
#include "app/shell/settings/MailView.h"
#include "app/shell/settings/SettingsLabelStyle.h"

#include "platform/ui/core/Window.h"
#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/presentation/AlertController.h"

#include "tests/app/shell/SettingsSupport.h"

#include <QDesktopServices>
#include <QUrlQuery>

using namespace settingstest;

namespace {

// QDesktopServices calls the handler by its slot name, so this has to be a QObject with a declared
// slot. That is also why the moc output is included at the end.
class MailCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void handle(const QUrl& url) { urls << url; }
};

// The subject is lower-cased as a whole, "Player" giving "player feedback". In the body only the
// host name is, so "My Laptop" becomes "my laptop" while the version keeps the capital in
// "17.5-Beta".
TEST(MailViewTest, SubjectIsLowerCasedWholeAndTheBodyOnlyInItsHostName)
{
    const shell::MailView::Message message = shell::MailView::feedback("Player", "My Laptop", "17.5-Beta");
    EXPECT_EQ(message.subject, "player feedback");
    EXPECT_EQ(message.body, "my laptop - 17.5-Beta\n");
    EXPECT_EQ(message.recipient, shell::MailView::feedbackRecipient());
    EXPECT_EQ(shell::MailView::feedbackRecipient(), "") << "no recipient unless the build names one";

    // The ampersand would end the subject and start another query item if it were not encoded, so
    // reading the whole text back shows that it was.
    const QUrl url = shell::MailView::mailtoURL({"team@mirelo.test", "a & b?", "x - 1\n"});
    EXPECT_EQ(url.scheme(), "mailto");
    EXPECT_EQ(url.path(), "team@mirelo.test");
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "a & b?");
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), "x - 1\n");
}

class FeedbackRowTest : public SettingsFixture {};

TEST_F(FeedbackRowTest, TheFeedbackRowHandsTheMailToTheDesktopOrSaysThatNothingTakesIt)
{
    MailCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "handle");
    auto* settings = open();
    QWidget* feedback = settings->list()->row("Feedback");
    ASSERT_TRUE(feedback);
    QTest::mouseClick(feedback, Qt::LeftButton, {}, QPoint(20, feedback->height() / 2));
    // Unregistered before the checks that follow, because a failed ASSERT returns at once and
    // destroys the catcher the handler points to.
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], shell::MailView::mailtoURL(shell::MailView::feedback()));
    EXPECT_EQ(QUrlQuery(catcher.urls[0]).queryItemValue("subject", QUrl::FullyDecoded),
              QCoreApplication::applicationName().toLower() + " feedback");
    // Once the mail is handed over, no alert may be shown.
    EXPECT_FALSE(settings->presentedViewController());

    // The opener passed in refuses each address, as a desktop without a mail program would, so
    // compose() returns false and presents its alert over the settings.
    EXPECT_FALSE(shell::MailView::compose(settings->list(), [](const QUrl&) { return false; }));
    auto* alert = qobject_cast<ui::AlertController*>(settings->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "Cannot Send Mail");
}

// Side and radius grow in step with the text size: at 1.5 the side is 32 * 1.5 = 48 and the radius
// 9 * 1.5 = 13.5. The border colour comes from the palette of the opposite appearance, so a light
// tile has the dark bar colour.
TEST(SettingsLabelStyleTest, TheTileGrowsWithTheTextSizeAndItsBorderTakesTheOtherAppearance)
{
    struct Case {
        bool dark;
        qreal size;
        qreal side, radius;
        QColor bar;
    };
    const Case cases[] = {
        {false, 1.0, 32, 9, ui::Theme::darkPalette().barBackground},
        {true, 1.0, 32, 9, ui::Theme::lightPalette().barBackground},
        {false, 1.5, 48, 13.5, ui::Theme::darkPalette().barBackground},
    };
    for (const Case& c : cases) {
        const shell::SettingsLabelStyle style{c.dark, c.size, QColor(Qt::red)};
        EXPECT_EQ(style.tileSide(), c.side);
        EXPECT_EQ(style.cornerRadius(), c.radius);
        // rgb() leaves the alpha out, so colour and opacity are compared separately. The opacity
        // needs a tolerance because a QColor stores it as a rounded integer.
        EXPECT_EQ(style.borderColor().rgb(), c.bar.rgb());
        EXPECT_NEAR(style.borderColor().alphaF(), 0.15, 0.01);
        const QImage image = style.makeIcon(*ui::SymbolImage::named("gear"), 16, 1.0).toImage();
        EXPECT_EQ(image.width(), int(c.side));
        // Three pixels below the middle of the top edge is inside the tile and above the symbol,
        // which is only 16 wide, so the fill shows there.
        EXPECT_EQ(image.pixelColor(image.width() / 2, 3), QColor(Qt::red)) << "the tile is filled with its colour";
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "its corners are rounded off";
    }
    const shell::SettingsLabelStyle small{false, 1.0, QColor(Qt::red)};
    // A symbol of 40 is larger than the 32 tile, and the image grows to it instead of cutting it
    // off.
    EXPECT_EQ(small.makeIcon(*ui::SymbolImage::named("gear"), 40, 1.0).width(), 40) << "the symbol is not framed to the tile";
    EXPECT_EQ(shell::SettingsLabelStyle::scaled(1.0), 1.0);
}

} // namespace

#include "MailViewTest.moc"
