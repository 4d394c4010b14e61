// The twin category cards: selected only when the model's selection equals their item in every
// field, the spinner only on the selected card while it loads, a click writes the selection.
#include "app/vod/CategoryCardButton.h"
#include "app/vod/STBGenreCard.h"
#include "app/vod/XTCCategoryCard.h"
#include "app/vod/XTCMoviesLoader.h"
#include "app/vod/XTCStreamsDataSource.h"
#include "platform/ui/theme/Animation.h"

#include "tests/app/vod/VodTestSupport.h"

#include <QObject>
#include <QPropertyAnimation>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The least a portal catalogue model offers a genre card.
class GenreModel : public QObject {
    Q_OBJECT
public:
    const std::optional<STB::Genre>& selection() const { return selection_; }
    void setSelection(std::optional<STB::Genre> genre)
    {
        selection_ = std::move(genre);
        ++writes;
        emit selectionChanged();
    }
    bool isStreamsInLoading() const { return loading_; }
    void setLoading(bool loading)
    {
        loading_ = loading;
        emit isStreamsInLoadingChanged();
    }
    int writes = 0;

signals:
    void selectionChanged();
    void isStreamsInLoadingChanged();

private:
    std::optional<STB::Genre> selection_;
    bool loading_ = false;
};

STB::Genre genre(const char* title, std::optional<qint64> number)
{
    STB::Genre made;
    made.id = platform::json::DynamicNumber::string("7");
    made.title = title;
    made.number = number;
    return made;
}

} // namespace

TEST(CategoryCardsTest, AnXtreamCardIsSelectedOnlyByAnEqualCategory)
{
    vodtest::VodPortal portal; // never asked: the cards only write the selection
    portal.hold("get_vod_streams", "1");
    XTCStreamsDataSource<XTCMoviesLoader> model(portal.client(), XTCMoviesLoader{});
    const XTC::Category action{"1", "Action", 0};
    const XTC::Category sibling{"1", "Action", 4}; // differs in its parent only
    XTCCategoryCard card(&model, action);
    XTCCategoryCard other(&model, sibling);
    EXPECT_FALSE(card.isSelectedCard());
    EXPECT_FALSE(card.showsSpinner());

    model.setSelection(action);
    EXPECT_TRUE(card.isSelectedCard());
    EXPECT_TRUE(card.showsSpinner()); // its entries are loading
    EXPECT_FALSE(card.showsSymbol());
    EXPECT_FALSE(other.isSelectedCard());
    EXPECT_FALSE(other.showsSpinner());

    QTest::mouseClick(&other, Qt::LeftButton);
    EXPECT_EQ(model.selection(), sibling);
    EXPECT_TRUE(other.isSelectedCard());
    EXPECT_FALSE(card.isSelectedCard());
    portal.releaseAll();
}

TEST(CategoryCardsTest, AGenreCardFollowsAnyPortalModel)
{
    GenreModel model;
    STBGenreCard<GenreModel> card(&model, genre("News", 1));
    STBGenreCard<GenreModel> twin(&model, genre("News", 2)); // differs in its number only
    EXPECT_EQ(card.title(), "News");

    QTest::mouseClick(&card, Qt::LeftButton);
    EXPECT_EQ(model.writes, 1);
    EXPECT_TRUE(card.isSelectedCard());
    EXPECT_FALSE(twin.isSelectedCard());
    EXPECT_TRUE(card.showsSymbol());

    model.setLoading(true);
    EXPECT_TRUE(card.showsSpinner());
    EXPECT_FALSE(twin.showsSpinner());
    QTest::mouseClick(&card, Qt::LeftButton); // the selected card writes again
    EXPECT_EQ(model.writes, 2);

    const QSize selected = card.sizeHint();
    model.setSelection(std::nullopt);
    EXPECT_FALSE(card.isSelectedCard());
    EXPECT_LT(card.sizeHint().width(), selected.width()); // no symbol, narrower pill
    EXPECT_EQ(card.sizeHint().height(), CategoryCardButton::pillHeight + 2 * CategoryCardButton::shadowMargin);
}

#include "CategoryCardsTest.moc"

TEST(CategoryCardsTest, AChangeOfSelectionMovesTheAccentOnASpring)
{
    CategoryCardButton card(QStringLiteral("Drama"));
    auto running = [&card] {
        for (auto* animation : card.findChildren<QPropertyAnimation*>())
            if (animation->propertyName() == "selectionFill" && animation->state() == QAbstractAnimation::Running)
                return animation;
        return static_cast<QPropertyAnimation*>(nullptr);
    };
    for (const bool selected : {true, false}) {
        card.setLook(selected, false);
        QPropertyAnimation* spring = running();
        ASSERT_NE(spring, nullptr) << selected;
        EXPECT_EQ(spring->duration(), ui::Animation::springSettleMs);
        EXPECT_EQ(spring->easingCurve(), ui::Animation::easing(ui::Animation::Curve::Spring));
        EXPECT_EQ(spring->endValue().toDouble(), selected ? 1.0 : 0.0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return running() == nullptr; }, 5000));
        EXPECT_DOUBLE_EQ(card.selectionFill(), selected ? 1.0 : 0.0);
    }
    card.setLook(false, true); // only the loading look changes: nothing moves
    EXPECT_EQ(running(), nullptr);
}
