#include "app/ui/AudioView.h"
#include "app/ui/ButtonStyles.h"
#include "app/ui/CardActionButton.h"
#include "app/ui/IFHLabel.h"
#include "app/ui/IFList.h"
#include "app/ui/IFSection.h"
#include "app/ui/MusicIndicator.h"
#include "app/ui/PaletteColors.h"
#include "app/ui/PaletteView.h"
#include "app/ui/PeopleView.h"
#include "app/ui/PosterPlaceholder.h"
#include "app/ui/VideoView.h"
#include "app/ui/XTCSection.h"
#include "platform/ui/core/ViewController.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/testing/Screenshot.h"
#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using platform::json::DynamicDouble;

using namespace ui;

namespace {

struct Shot {
    Appearance appearance;
    QSize size;
    QString tag() const
    {
        return QString("%1x%2-%3").arg(size.width()).arg(size.height()).arg(appearance == Appearance::Dark ? "dark" : "light");
    }
};

class AppUiScreenshotTest : public ::testing::TestWithParam<Shot> {
protected:
    void SetUp() override
    {
        Theme::shared().setAppearance(GetParam().appearance);
        Theme::shared().applyToApplication();
    }
    void TearDown() override
    {
        Theme::shared().setAppearance(Appearance::System);
        Theme::shared().applyToApplication();
    }
    QString path(const QString& what) const
    {
        return QStringLiteral(MIRELO_TEST_BUILD_DIR) + "/screenshots/" + what + "-" + GetParam().tag() + ".png";
    }
    AnimationsDisabled still;
};

QList<QWidget*> rows(const QList<std::pair<QString, QString>>& pairs)
{
    QList<QWidget*> out;
    for (const auto& [title, value] : pairs)
        out.append(new IFHLabel(title, value));
    return out;
}

XTC::Video sampleVideo()
{
    XTC::Video v;
    v.codecName = "h264";
    v.codecLongName = "H.264 / AVC / MPEG-4 AVC / MPEG-4 part 10";
    v.bitRate = "4800000";
    v.colorSpace = "bt709";
    v.duration = DynamicDouble::string("5400.9");
    v.avgFrameRate = "25/1";
    v.width = 1920;
    v.height = 1080;
    v.tags = QMap<QString, QString>{{"language", "eng"}};
    return v;
}

XTC::Audio sampleAudio()
{
    XTC::Audio a;
    a.codecName = "aac";
    a.codecLongName = "AAC (Advanced Audio Coding)";
    a.sampleRate = "48000";
    a.channelLayout = "stereo";
    return a;
}

} // namespace

TEST_P(AppUiScreenshotTest, InformationPageInEachSectionStyle)
{
    auto* screen = new ViewController;
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* logo = new QLabel("News 24");
    QFont f = logo->font();
    f.setPointSize(22);
    f.setBold(true);
    logo->setFont(f);
    auto* hidden = new IFSection(QString("Hidden"), IFSectionStyle::hidden, Qt::AlignLeft, 6,
                                 rows({{"Group", "News"}, {"Number", "24"}}));
    auto* visible = new IFSection(QString("Stream"), IFSectionStyle::visible, Qt::AlignLeft, 6,
                                  rows({{"Resolution", "1920 ✕ 1080"}, {"Codec", "h264"}, {"Frame rate", "25"}}));
    auto* focusable = new IFSection(std::nullopt, IFSectionStyle::focusable, Qt::AlignLeft, 6,
                                    rows({{"A rather long title that wants the whole row", "and a value just as long as it is"}}));
    auto* page = new IFList(logo, {hidden, visible, focusable});
    layout->addWidget(page);
    Window window(screen);
    window.resize(GetParam().size);
    window.show();
    QApplication::processEvents();
    ASSERT_TRUE(Screenshot::save(Screenshot::grab(&window), path("information-page")));

    EXPECT_EQ(page->headerRow()->geometry().top(), 0);
    EXPECT_EQ(hidden->card()->layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(visible->card()->layout()->contentsMargins().left(), 24);
    EXPECT_EQ(focusable->card()->layout()->contentsMargins(), visible->card()->layout()->contentsMargins());
    EXPECT_EQ(focusable->header(), nullptr);
    ASSERT_NE(visible->header(), nullptr);
    EXPECT_EQ(visible->header()->text(), "Stream");
}

TEST_P(AppUiScreenshotTest, StreamCardsPalettePlaceholdersAndButtons)
{
    auto* screen = new ViewController;
    auto* layout = new QVBoxLayout(screen);
    auto* strip = new QWidget;
    auto* cards = new QHBoxLayout(strip);
    cards->setContentsMargins(12, 5, 12, 5);
    cards->setSpacing(15);
    cards->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* video = new VideoView(sampleVideo(), 1);
    cards->addWidget(video, 0, Qt::AlignTop);
    XTC::Video bare;
    bare.width = 1280;
    bare.height = 720;
    cards->addWidget(new VideoView(bare, 2), 0, Qt::AlignTop);
    cards->addWidget(new AudioView(sampleAudio(), 1), 0, Qt::AlignTop);
    auto* scroller = new QScrollArea;
    scroller->setWidget(strip);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFixedHeight(strip->sizeHint().height() + 4);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(new XTCSection("Media information", scroller));
    layout->addWidget(new XTCSection("Cast", new PeopleView({{"Director", "Ann Lee"}, {"Actor", "Marcus Oyelaran-Whitfield"}, {"Actor", "Jo"}})));
    QColor selection = PaletteColors::paletteColors().at(5);
    auto* palette = new PaletteView(44, 48, PaletteColors::paletteColors(), [&] { return selection; }, [&](QColor c) { selection = c; });
    layout->addWidget(palette);
    auto* posters = new QHBoxLayout;
    auto* film = new FilmPosterPlaceholder("The Long Voyage Home");
    film->setFixedSize(120, 180);
    auto* show = new ShowPosterPlaceholder("Harbour Lights");
    show->setFixedSize(320, 180);
    posters->addWidget(film);
    posters->addWidget(show);
    auto* tile = new QWidget;
    tile->setFixedSize(120, 80);
    tile->setAutoFillBackground(true);
    QPalette tp = tile->palette();
    tp.setColor(QPalette::Window, PaletteColors::paletteColors().at(8));
    tile->setPalette(tp);
    auto* tileRow = new QHBoxLayout(tile);
    tileRow->addStretch();
    tileRow->addWidget(new CardActionButton("More", "ellipsis", {}), 0, Qt::AlignTop);
    posters->addWidget(tile);
    auto* bars = new MusicIndicator([] { return MusicIndicator::AudioState::play; }, 5, MusicIndicator::Style::legacy);
    bars->setFixedSize(22, 12);
    posters->addWidget(bars);
    posters->addStretch();
    layout->addLayout(posters);
    layout->addStretch();
    Window window(screen);
    window.resize(GetParam().size);
    window.show();
    QApplication::processEvents();
    const QImage image = Screenshot::grab(&window);
    ASSERT_TRUE(Screenshot::save(image, path("kit-gallery")));

    EXPECT_EQ(video->width(), MediaCard::cardWidth);
    EXPECT_EQ(palette->swatchCount(), 15);
    int rings = 0;
    for (int i = 0; i < palette->swatchCount(); ++i)
        rings += palette->isSelected(i);
    EXPECT_EQ(rings, 1);
    // The placeholders stay dark in either appearance.
    const QPoint corner = film->mapTo(&window, QPoint(3, 3));
    EXPECT_LT(image.pixelColor(corner).lightness(), 40);
}

// The row lies on the page's own colour (white in the light detail pages), not on a band of
// the window colour as wide as its cells.
TEST(PeopleRowTest, ShowsThePageUnderItsCells)
{
    AnimationsDisabled still;
    class Page : public QWidget {
    protected:
        void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
    };
    Page page;
    page.resize(600, 300);
    auto* layout = new QVBoxLayout(&page);
    auto* people = new PeopleView({{"Director", "Ann Lee"}, {"Actor", "Cy Dee"}});
    layout->addWidget(people);
    page.show();
    QApplication::processEvents();
    const QImage image = Screenshot::grab(&page);
    const QWidget* strip = people->widget();
    ASSERT_NE(strip, nullptr);
    // The row's left margin, the gap between the two cells, and past the last one.
    const QWidget* first = strip->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).value(0);
    ASSERT_NE(first, nullptr);
    const int y = first->geometry().center().y();
    for (int x : {3, first->geometry().right() + 5, strip->width() + 20}) {
        const QPoint at = strip->mapTo(&page, QPoint(x, y));
        EXPECT_EQ(image.pixelColor(at).name(), "#ffffff") << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Shots, AppUiScreenshotTest,
                         ::testing::Values(Shot{Appearance::Light, {1280, 800}}, Shot{Appearance::Dark, {1280, 800}},
                                           Shot{Appearance::Light, {390, 844}}, Shot{Appearance::Dark, {390, 844}}),
                         [](const auto& info) {
                             return QString("%1x%2%3").arg(info.param.size.width()).arg(info.param.size.height())
                                 .arg(info.param.appearance == Appearance::Dark ? "Dark" : "Light").toStdString();
                         });
