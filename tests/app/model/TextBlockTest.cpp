#include "app/model/formats/TextBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace std::string_view_literals;

// Texts made together share one buffer; each must still act as a string of its own.
TEST(TextBlockTest, TextsMadeTogetherActAsSeparateStrings)
{
    QString title, link, wide, empty, logo;
    {
        model::TextBlock block;
        block.add(title, "Channel 1 HD"sv);
        block.add(link, "http://stream.example.com:8080/live/account/secret/1.m3u8"sv);
        block.add(wide, "Caf\xC3\xA9"sv);
        block.add(empty, ""sv);
        block.add(logo, "https://logos.example.com/1.png"sv);
        block.finish();
    }
    EXPECT_EQ(title, u"Channel 1 HD");
    EXPECT_EQ(link, u"http://stream.example.com:8080/live/account/secret/1.m3u8");
    EXPECT_EQ(wide, u"Caf\u00E9");
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(logo, u"https://logos.example.com/1.png");
    for (const QString* text : {&title, &link, &logo})
        EXPECT_EQ(text->utf16()[text->size()], 0) << text->toStdString();

    // Changing one leaves the others alone, whether it grows, shrinks or is rewritten.
    title += QStringLiteral(" plus a long tail that runs past the texts behind it");
    link.truncate(4);
    logo[0] = u'H';
    EXPECT_EQ(title, u"Channel 1 HD plus a long tail that runs past the texts behind it");
    EXPECT_EQ(link, u"http");
    EXPECT_EQ(logo, u"Https://logos.example.com/1.png");

    // The last holder of the buffer may grow in place.
    QString survivor;
    {
        QString first, second;
        model::TextBlock block;
        block.add(first, "first"sv);
        block.add(survivor, "middle"sv);
        block.add(second, "last"sv);
        block.finish();
    }
    survivor += QString(200, u'x');
    EXPECT_EQ(survivor, QStringLiteral("middle") + QString(200, u'x'));
}

TEST(TextBlockTest, ABlockIsReusable)
{
    model::TextBlock block;
    for (int i = 0; i < 3; ++i) {
        QString a, b;
        const QByteArray number = QByteArray::number(i);
        block.add(a, std::string_view(number.constData(), std::size_t(number.size())));
        block.add(b, "same"sv);
        block.finish();
        EXPECT_EQ(a, QString::number(i));
        EXPECT_EQ(b, u"same");
    }
}

// A long list fills several buffers, some records larger than a whole buffer; every text stays
// itself after the block is gone, and whichever texts go first, the rest are untouched.
TEST(TextBlockTest, TextsOfALongListOutliveTheBlockAcrossItsBuffers)
{
    const std::vector<std::size_t> lengths = {40, 100000, 3, 70000, 0, 900};
    std::vector<std::string> sources;
    std::vector<QString> texts(20000);
    {
        model::TextBlock block;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const std::size_t length = lengths[i % lengths.size()] + i % 7;
            sources.push_back(std::string(length, char('a' + i % 26)) + std::to_string(i));
        }
        for (std::size_t i = 0; i < texts.size(); i += 2) {
            block.add(texts[i], sources[i]);
            block.add(texts[i + 1], sources[i + 1]);
            block.finish();
        }
    }
    for (std::size_t i = 0; i < texts.size(); i += 3)
        texts[i] = QString();
    for (std::size_t i = 1; i < texts.size(); i += 3)
        texts[i] += QStringLiteral("+");
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i % 3 == 0)
            continue;
        QString expected = QString::fromStdString(sources[i]);
        if (i % 3 == 1)
            expected += QStringLiteral("+");
        ASSERT_EQ(texts[i], expected) << i;
    }
}
