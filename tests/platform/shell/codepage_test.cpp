/*
 * Checks the cp1251 helpers against Qt's windows-1251 decoder byte by byte, then round-trips
 * Cyrillic text and upper-cases Latin and Cyrillic letters.
 */
#include <QStringDecoder>
#include <QStringEncoder>
#include <gtest/gtest.h>

#include "shell/codepage.h"

TEST(CodePage, MatchesQtsWindows1251Decoder) {
    QStringDecoder dec("windows-1251");
    ASSERT_TRUE(dec.isValid());
    // Every byte except 0x98 must decode to one UTF-16 unit. toUnicode must equal that unit and
    // fromUnicode must map it back.
    for (int b = 0; b < 256; ++b) {
        if (b == 0x98) continue; // unassigned
        const char byte = static_cast<char>(b);
        QString qt = dec.decode(QByteArray(&byte, 1));
        ASSERT_EQ(qt.size(), 1) << b;
        EXPECT_EQ(cp1251::toUnicode(static_cast<unsigned char>(b)), qt.at(0).unicode()) << b;
        EXPECT_EQ(cp1251::fromUnicode(qt.at(0).unicode()), b) << b;
    }
}

TEST(CodePage, RoundTripsRussianText) {
    const QString text = QString::fromUtf8("Предупреждение: ёЁ №1");
    std::string bytes = cp1251::fromQString(text);
    // Each character becomes one byte.
    EXPECT_EQ(bytes.size(), static_cast<size_t>(text.size()));
    EXPECT_EQ(cp1251::toQString(bytes), text);
    // A character outside the code page becomes "?".
    EXPECT_EQ(cp1251::fromQString(QString::fromUtf8("中")), "?");
}

TEST(CodePage, UpperCaseFoldsLatinAndCyrillic) {
    struct Case {
        const char* utf8;
        const char* upper;
    };
    const Case cases[] = {{"abcxyz", "ABCXYZ"},
                          {"привет", "ПРИВЕТ"},
                          {"ёђѓљњќћџўјґєіїѕ", "ЁЂЃЉЊЌЋЏЎЈҐЄІЇЅ"},
                          {"ABC123[]/", "ABC123[]/"},
                          {"µ«»", "µ«»"}};
    for (const auto& c : cases) {
        std::string in = cp1251::fromQString(QString::fromUtf8(c.utf8));
        EXPECT_EQ(cp1251::toQString(cp1251::upperCase(in)), QString::fromUtf8(c.upper)) << c.utf8;
    }
}
