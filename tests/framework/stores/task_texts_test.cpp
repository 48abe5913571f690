// The task windows' texts: lookups without a localisation, numbers in the user's format.
#include <QLocale>
#include <gtest/gtest.h>

#include "shell/control_text.h"
#include "stores/task_texts.h"

namespace {
// Sets the default locale for the scope's life and restores the C locale on exit, so each check
// sees a single locale and later tests start from C.
struct LocaleScope {
    explicit LocaleScope(const QLocale& l) { QLocale::setDefault(l); }
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
};
} // namespace

TEST(TaskTexts, NumbersHaveTheirDecimalsAndTheUsersSeparator) {
    // Each case gives a value and a number of decimals, then the expected text under the C and the
    // Russian locales; only the decimal separator differs, and large numbers get no grouping.
    const struct {
        long double value;
        int decimals;
        const char* c;
        const char* ru;
    } cases[] = {
        {0, 2, "0.00", "0,00"},
        {12.3456L, 2, "12.35", "12,35"},
        {99.996L, 2, "100.00", "100,00"},
        {-5.25L, 1, "-5.2", "-5,2"}, // a tie goes to the even digit
        {1234567.5L, 0, "1234568", "1234568"},
        {2.5L, 0, "2", "2"},
        {0.05L, -3, "0", "0"}, // no negative precision
    };
    for (const auto& c : cases) {
        {
            LocaleScope scope(QLocale::c());
            EXPECT_EQ(qortext::formatFixed(c.value, c.decimals), c.c) << c.c;
        }
        LocaleScope scope(QLocale(QLocale::Russian, QLocale::Russia));
        EXPECT_EQ(qortext::formatFixed(c.value, c.decimals), c.ru) << c.ru;
    }
    // Far beyond a small buffer: all the digits, nothing cut.
    LocaleScope scope(QLocale::c());
    // 1e300 has 301 integer digits, so with the point and two decimals the text is 304 characters.
    const std::string big = qortext::formatFixed(1e300L, 2);
    EXPECT_EQ(big.size(), 301u + 3u);
    EXPECT_EQ(big.substr(big.size() - 3), ".00");
    // The caption is followed by a space and the number with two decimals.
    EXPECT_EQ(qortext::captionAndNumber("Length:", 5), "Length: 5.00");
}

TEST(TaskTexts, AMissingLocalisationGivesDashes) {
    // Both the raw lookup and the control text fall back to a spaced dash.
    EXPECT_EQ(qortext::lookup(nullptr, "/form/caption"), " - ");
    EXPECT_EQ(qortext::controlText(nullptr, "/form/caption"), QString(" - "));
    EXPECT_EQ(qortext::screen("\xD2\xE5\xEA\xF1\xF2"), QString::fromUtf8("Текст"));
}

TEST(TaskTexts, ControlTextsAreWholeUpToTheirBoundAndCutBeyondIt) {
    const std::string whole(qortext::MaxControlText, '\xC6'); // "Ж" in the code page
    EXPECT_EQ(qortext::controlText(whole), QString(whole.size(), QChar(0x0416)));
    // Four bytes and then a mebibyte past the bound are all dropped, so the result equals that of
    // the bounded text alone.
    EXPECT_EQ(qortext::controlText(whole + "tail" + std::string(1 << 20, 'x')),
              qortext::controlText(whole));
    // The byte form is cut at the same bound.
    EXPECT_EQ(shell::controlBytes(whole + "tail"), whole);
    EXPECT_EQ(qortext::controlText("\xD2\xE5\xEA\xF1\xF2"), QString::fromUtf8("Текст"));
}
