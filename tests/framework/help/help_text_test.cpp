// The help texts' mark-up, read back run by run from the help window's text control.
#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <deque>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/test_env.h"
#include "help/help_text_layout.h"
#include "help/help_window.h"
#include "shell/codepage.h"
#include "stores/localization.h"
#include "stores/value_text.h"

namespace {

// One run of text with uniform attributes, in the form used both for expectations and for what the
// control reports back.
struct Run {
    std::string text;  // UTF-8
    std::string style; // any of "b", "i", "u", "s"
    unsigned color = 0x000000;
    std::string family = "Arial";
    int size = 14; // pixels when written here, points when read back

    // The defaulted comparison checks all five fields, so any difference in text, style, colour,
    // family or size fails the match.
    bool operator==(const Run&) const = default;
};

// Prints a run for gtest's failure messages. The colour is printed in hex, and the stream is set
// back to decimal before the size.
std::ostream& operator<<(std::ostream& os, const Run& r) {
    return os << "{\"" << r.text << "\" style=" << r.style << " color=" << std::hex << r.color
              << std::dec << " family=" << r.family << " size=" << r.size << "}";
}

using Lines = std::vector<std::vector<Run>>;

// Builders for expected runs. Each builder changes one attribute and leaves the others at Run's
// defaults: black, Arial, 14 pixels.
Run plain(std::string text) {
    return Run{std::move(text), ""};
}
Run styled(std::string text, std::string style) {
    return Run{std::move(text), std::move(style)};
}
Run colored(std::string text, unsigned rgb) {
    return Run{std::move(text), "", rgb};
}
Run sized(std::string text, int px) {
    return Run{std::move(text), "", 0, "Arial", px};
}
Run font(std::string text, std::string family) {
    return Run{std::move(text), "", 0, std::move(family)};
}

// Expected runs with their heights turned into the points that the control keeps.
Lines inPoints(Lines lines, const QTextEdit& edit) {
    // The lines are taken by value, so the caller's pixel sizes stay untouched. Each size is
    // converted at the control's logical DPI; for example, 14 pixels at 96 DPI becomes 11 points.
    for (auto& line : lines)
        for (auto& run : line)
            run.size = qorhelp::pointsFromPixels(run.size, edit.logicalDpiY());
    return lines;
}

// The control's content as lines of runs.
Lines readBack(const QTextEdit& edit) {
    // Each QTextBlock becomes one line and each fragment one run. An empty block gives an empty
    // line, which is why an empty text reads back as {{}}.
    Lines lines;
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
        std::vector<Run> runs;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat f = frag.charFormat();
            Run r;
            r.text = frag.text().toStdString();
            // Any weight at or above QFont::Bold counts as bold. The letters are appended in the
            // order b, i, u, s, the same order markupRuns uses, so equal styles compare equal as
            // strings.
            if (f.fontWeight() >= QFont::Bold) r.style += "b";
            if (f.fontItalic()) r.style += "i";
            if (f.fontUnderline()) r.style += "u";
            if (f.fontStrikeOut()) r.style += "s";
            // The mask drops the alpha byte that rgb() carries, leaving 0xRRGGBB to compare with
            // the expected colour.
            r.color = f.foreground().color().rgb() & 0xFFFFFFu;
            const QStringList families = f.fontFamilies().toStringList();
            r.family = families.isEmpty() ? "<none>" : families.join(",").toStdString();
            // The size is truncated to an int, and the check beside it fails whenever the control
            // held a fractional point size.
            r.size = static_cast<int>(f.fontPointSize());
            EXPECT_EQ(f.fontPointSize(), r.size) << "whole points";
            runs.push_back(r);
        }
        lines.push_back(runs);
    }
    return lines;
}

// What a text shows by the mark-up's rules, worked out here on its own (texts without line ends
// in their chunks): lines of runs, neighbours with equal attributes merged as the control keeps
// them.
Lines markupRuns(std::string_view text) {
    // The result starts with one empty line, so a text with no content or only commands still
    // yields a line.
    Lines lines(1);
    Run attr;
    bool bold = false, italic = false, underline = false, strikeOut = false;
    // add skips empty chunks, converts the Windows-1251 bytes to UTF-8 and stamps the current
    // attributes on them. It then merges the chunk into the previous run of the line when all four
    // attributes match, as the control does.
    auto add = [&](std::string_view chunk) {
        if (chunk.empty()) return;
        Run r = attr;
        r.text = cp1251::toQString(chunk).toStdString();
        r.style = std::string(bold ? "b" : "") + (italic ? "i" : "") + (underline ? "u" : "") +
                  (strikeOut ? "s" : "");
        auto& line = lines.back();
        if (!line.empty() && line.back().style == r.style && line.back().color == r.color &&
            line.back().family == r.family && line.back().size == r.size)
            line.back().text += r.text;
        else
            line.push_back(r);
    };
    // Reads two hex digits at position at. A missing or non-hex first digit gives 0. A valid first
    // digit followed by a missing or non-hex second digit gives the first digit's value alone. For
    // example, "c=12345" reads 0x12, then 0x34, then 5, which makes 0x123405.
    auto pair = [](std::string_view c, std::size_t at) {
        const int hi = at < c.size() ? valuetext::hexDigit(c[at]) : -1;
        const int lo = at + 1 < c.size() ? valuetext::hexDigit(c[at + 1]) : -1;
        return hi < 0 ? 0u : static_cast<unsigned>(lo < 0 ? hi : hi * 16 + lo);
    };
    for (;;) {
        // A "{{{" with no later "}}}" leaves npos in close, so the rest of the text, opening marks
        // included, is added as plain text.
        const auto open = text.find("{{{");
        const auto close = open == std::string_view::npos ? open : text.find("}}}", open + 3);
        if (close == std::string_view::npos) {
            add(text);
            return lines;
        }
        add(text.substr(0, open));
        // The command is the text between the marks. Since the search for "}}}" starts after the
        // first "{{{", a second "{{{" inside simply becomes part of an unknown command, which is
        // then ignored.
        const std::string_view c = text.substr(open + 3, close - open - 3);
        text.remove_prefix(close + 3);
        // Commands are matched exactly, so "+B" or " +b" change nothing. Repeating "+b" leaves
        // bold on, and one "-b" turns it off.
        if (c == "+b" || c == "-b") bold = c[0] == '+';
        if (c == "+i" || c == "-i") italic = c[0] == '+';
        if (c == "+u" || c == "-u") underline = c[0] == '+';
        if (c == "+s" || c == "-s") strikeOut = c[0] == '+';
        // Each colour byte comes from two hex digits after "c=". For example, "c=ff" gives 0xFF
        // for red and 0 for the missing green and blue, which makes 0xFF0000.
        if (c.starts_with("c=")) attr.color = pair(c, 2) << 16 | pair(c, 4) << 8 | pair(c, 6);
        // The family is everything after "f=", a leading space included.
        if (c.starts_with("f=")) attr.family = cp1251::toQString(c.substr(2)).toStdString();
        // The size changes only when parseInteger accepts the text after "s="; otherwise the
        // previous size stays.
        if (c.starts_with("s="))
            if (auto px = valuetext::parseInteger(c.substr(2))) attr.size = *px;
        // A line break starts a new line. Styles and attributes carry over into it.
        if (c == "n") lines.emplace_back();
        if (text.empty()) return lines;
    }
}

struct MarkupCase {
    const char* name;
    std::string text; // Windows-1251 bytes
    Lines expected;
};

// gtest builds a fresh fixture for each test, so every test starts with its own help window.
class HelpMarkup : public testing::Test {
protected:
    TfmHelp window;
};

TEST_F(HelpMarkup, RendersTable) {
    const std::vector<MarkupCase> cases = {
        {"empty", "", {{}}},
        {"line break", "One{{{n}}}Two", {{plain("One")}, {plain("Two")}}},
        {"only a line break", "{{{n}}}", {{}, {}}},
        {"bold", "a{{{+b}}}b{{{-b}}}c", {{plain("a"), styled("b", "b"), plain("c")}}},
        {"styles are a set", "{{{+b}}}{{{+b}}}x{{{-b}}}y", {{styled("x", "b"), plain("y")}}},
        {"styles combine and carry over chunks and lines",
         "{{{+i}}}a{{{+b}}}b{{{n}}}c{{{-i}}}d",
         {{styled("a", "i"), styled("b", "bi")}, {styled("c", "bi"), styled("d", "b")}}},
        {"underline and strike-out",
         "{{{+u}}}u{{{+s}}}us{{{-u}}}s{{{-s}}}p",
         {{styled("u", "u"), styled("us", "us"), styled("s", "s"), plain("p")}}},
        {"commands match exactly",
         "{{{+B}}}x{{{ +b}}}y{{{n }}}z{{{}}}w{{{-x}}}v",
         {{plain("xyzwv")}}},
        {"colours",
         "{{{c=FF0000}}}red{{{c=000000}}}black",
         {{colored("red", 0xFF0000), plain("black")}}},
        {"short colour", "{{{c=ff}}}x", {{colored("x", 0xFF0000)}}},
        {"non-hex first digit", "{{{c=zz9900}}}x", {{colored("x", 0x009900)}}},
        {"non-hex second digit", "{{{c=1g}}}x", {{colored("x", 0x010000)}}},
        {"single last digit, extra ignored",
         "{{{c=12345}}}x{{{c=A1b2C3d4}}}y",
         {{colored("x", 0x123405), colored("y", 0xA1B2C3)}}},
        {"empty colour", "{{{c=FFFFFF}}}x{{{c=}}}y", {{colored("x", 0xFFFFFF), plain("y")}}},
        {"size",
         "{{{s=20}}}a{{{s=$14}}}b{{{s= 20}}}c{{{s=0x1E}}}d",
         {{sized("abc", 20), sized("d", 30)}}},
        {"bad sizes change nothing",
         "{{{s=20}}}a{{{s=big}}}b{{{s=20 }}}c{{{s=}}}d{{{s=1.5}}}e",
         {{sized("abcde", 20)}}},
        {"font",
         "{{{f=Courier New}}}x{{{f= Times}}}y",
         {{font("x", "Courier New"), font("y", " Times")}}},
        {"unterminated command", "a{{{b", {{plain("a{{{b")}}},
        {"unterminated after a command", "{{{+b}}}a{{{+i", {{styled("a{{{+i", "b")}}},
        {"closing outside a command", "a}}}b", {{plain("a}}}b")}}},
        {"no nesting", "{{{+b{{{n}}}x", {{plain("x")}}},
        {"Windows-1251 text",
         "\xcf\xf0\xe8{{{+b}}}\xe2\xe5\xf2",
         {{plain("При"), styled("вет", "b")}}},
    };
    // All cases render into the same window one after another, so each case also checks that
    // nothing from the previous rendering remains.
    for (const auto& c : cases) {
        window.RenderHelpText(c.text);
        EXPECT_EQ(readBack(*window.reText), inPoints(c.expected, *window.reText)) << c.name;
    }
}

TEST_F(HelpMarkup, EveryRenderingStartsAfresh) {
    // The old text sets a bold style, a colour, a size and a font, spans two lines, and ends in
    // 20,000 alternating italic toggles around single letters. That last part is one unbroken
    // word, which switches wrapping to anywhere. A later plain rendering must undo all of this.
    std::string old = "{{{+b}}}{{{c=00FF00}}}{{{s=30}}}{{{f=Courier New}}}old{{{n}}}line";
    for (int i = 0; i < 20000; ++i)
        old += i % 2 ? "{{{-i}}}y" : "{{{+i}}}x";
    window.RenderHelpText(old);
    window.RenderHelpText("new");
    EXPECT_EQ(readBack(*window.reText), inPoints({{plain("new")}}, *window.reText));
    EXPECT_EQ(window.reText->toPlainText(), QString("new"));
    // The wrap mode must also return to word boundaries once the long unbroken run is gone.
    EXPECT_EQ(window.reText->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}

TEST_F(HelpMarkup, ShippedTextsShowWhatTheirMarkupSays) {
    for (const char* file : {"kesta-1.loc", "Brivo-1.loc", "Brivo-2.loc"})
        for (const char* key : {"/help/statement", "/help/usermanual"}) {
            // Each localisation file is read straight from the source tree's loc/ folder.
            const TNameValueTreeQORLocalization loc((qortest::sourceDir() / "loc" / file).string());
            const std::string text = loc.Lookup(key);
            // A text of 500 bytes or fewer stops the test, so an empty entry cannot pass by
            // matching an empty expectation.
            ASSERT_GT(text.size(), 500u) << file << key;
            window.RenderHelpText(text);
            EXPECT_EQ(readBack(*window.reText), inPoints(markupRuns(text), *window.reText))
                << file << key;
            // Words that fit a line are never broken.
            EXPECT_EQ(window.reText->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere)
                << file << key;
        }
}

// Paragraphs whose layout at word boundaries would take Qt long break their lines anywhere, and
// keep every character and every format change; others still break at word boundaries.
TEST_F(HelpMarkup, LongRunsWithoutABreakWrapAnywhere) {
    // Concatenates piece(0) through piece(n-1).
    auto repeat = [](int n, auto piece) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += piece(i);
        return s;
    };
    struct Case {
        const char* name;
        std::string text;
        bool anywhere;
    };
    const std::vector<Case> cases = {
        {"words joined by styles",
         repeat(20000, [](int i) { return i % 2 ? "{{{-b}}}y" : "{{{+b}}}x"; }), true},
        {"words joined by font names",
         repeat(20000, [](int i) { return i % 2 ? "{{{f=Courier New}}}y" : "{{{f=Arial}}}x"; }),
         true},
        {"words joined by colours",
         repeat(20000,
                [](int i) {
                    // The colours cycle through 1,000 values, which stays below the limit on
                    // attribute sets that a later test probes. The letters alternate between 'x'
                    // and 'y', so no space ever separates them.
                    char c[24];
                    std::snprintf(c, sizeof c, "{{{c=%06X}}}%c", (i % 1000) * 40503 & 0xFFFFFF,
                                  'x' + i % 2);
                    return std::string(c);
                }),
         true},
        {"an unterminated command before a long word", "Start{{{+b" + std::string(100000, 'a'),
         true},
        {"one long word among short ones",
         "Look at " + std::string(20000, 'w') + repeat(2000, [](int) { return " word"; }), true},
        {"many commands between words",
         repeat(20000, [](int i) { return i % 2 ? "word {{{-b}}}" : "word {{{+b}}}"; }), false},
        {"a word of a few lines", "See " + std::string(400, 'u') + " and more.", false},
        {"long words in lines of their own",
         repeat(20, [](int) { return std::string(300, 'v') + "{{{n}}}"; }), false},
    };
    for (const auto& c : cases) {
        window.RenderHelpText(c.text);
        // Cases whose text has no spaces, or has one very long word, must wrap anywhere. Texts
        // with spaces between short words, or with a long word that is alone on its line, keep
        // word-boundary wrapping.
        EXPECT_EQ(window.reText->wordWrapMode(), c.anywhere
                                                     ? QTextOption::WrapAnywhere
                                                     : QTextOption::WrapAtWordBoundaryOrAnywhere)
            << c.name;
        // Whatever the wrap mode, the content and the formats must match the model exactly.
        EXPECT_EQ(readBack(*window.reText), inPoints(markupRuns(c.text), *window.reText)) << c.name;
    }
}

TEST_F(HelpMarkup, FontNamesBeyondTheLimitAreIgnored) {
    std::string text, lastRun;
    // Names 0 to 255 are accepted, so runs 0 to 254 each hold one number. Run 255 is in "Font 255"
    // and absorbs the numbers 255 to 299 because names from 256 on are ignored. The reused "Font
    // 7" then makes run 256, which gives 257 runs in all.
    for (int i = 0; i < 300; ++i) {
        text += "{{{f=Font " + std::to_string(i) + "}}}" + std::to_string(i) + " ";
        if (i >= 255) lastRun += std::to_string(i) + " ";
    }
    text += "{{{f=Font 7}}}again";
    window.RenderHelpText(text);
    const Lines runs = readBack(*window.reText);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].size(), 257u);
    // From the 257th name on, new names leave the font as it was; a name used before still
    // changes it.
    EXPECT_EQ(runs[0][255].family, "Font 255");
    EXPECT_EQ(runs[0][255].text, lastRun);
    EXPECT_EQ(runs[0][256].family, "Font 7");
    EXPECT_EQ(runs[0][256].text, "again");
}

TEST_F(HelpMarkup, SetsOfAttributesBeyondTheLimitAreIgnored) {
    // 5,000 colours: with the black at the start, the first 4,095 make 4,096 sets of attributes.
    std::string text;
    char command[24];
    // Colour i makes a new attribute set for each i up to 4,095. Run k has colour k+1, so run
    // 4,094 has colour 4,095 and absorbs the x's of colours 4,096 to 5,000, which is 906 letters.
    for (int i = 1; i <= 5000; ++i) {
        std::snprintf(command, sizeof command, "{{{c=%06X}}}x", i);
        text += command;
    }
    // "+b" would need a new set, so the "b" stays unbolded in run 4,094. "c=000001" reuses the set
    // of colour 1 and makes run 4,095, in which the "-b" changes nothing.
    text += "{{{+b}}}b{{{c=000001}}}{{{-b}}}c";
    window.RenderHelpText(text);
    const Lines runs = readBack(*window.reText);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].size(), 4096u);
    // Later commands that would make a new set leave the attributes as they were; a colour
    // taken before still changes them.
    EXPECT_EQ(runs[0][4094], inPoints({{colored(std::string(5001 - 4095, 'x') + "b", 4095)}},
                                      *window.reText)[0][0]);
    EXPECT_EQ(runs[0][4095].text, "c");
    EXPECT_EQ(runs[0][4095].color, 1u);
}

TEST_F(HelpMarkup, TextTallerThanTheControlCanHoldIsCut) {
    struct Case {
        const char* name;
        std::string text;
        QString shownAll; // the whole text as shown
        qsizetype shownAtLeast;
    };
    // 5,000 lines of 1,000-pixel letters.
    std::string tallLines = "{{{s=1000}}}";
    for (int i = 0; i < 5000; ++i)
        tallLines += "x{{{n}}}";
    // A tab takes a whole tab stop: 4,000,000 of them make 500,000 lines of 18 pixels.
    const std::string tabs = "a" + std::string(4000000, '\t') + "b";
    const std::vector<Case> cases = {
        {"lines of 1,000-pixel letters", tallLines, QString("x\n").repeated(5000), 1000},
        {"4,000,000 tabs between two letters", tabs, QString::fromStdString(tabs), 100000},
    };
    for (const auto& c : cases) {
        // Rendered hidden, as the window is filled before it is shown.
        window.hide();
        window.RenderHelpText(c.text);
        const QString shown = window.reText->toPlainText();
        // What is shown must be a prefix of the whole text, more than a minimum and strictly
        // shorter than the whole, which proves the text was cut at its end.
        EXPECT_TRUE(c.shownAll.startsWith(shown)) << c.name;
        EXPECT_GT(shown.size(), c.shownAtLeast) << c.name;
        ASSERT_LT(shown.size(), c.shownAll.size()) << c.name;
        window.show();
        // Once the window is shown, the laid-out document must stay below 1 << 23 pixels, which is
        // 8,388,608.
        EXPECT_LT(window.reText->document()->documentLayout()->documentSize().height(), 1 << 23)
            << c.name;
    }
}

// The height estimate is an upper bound for a text of any one character of the code page, in
// fonts of different metrics, mixed in one line too: laid out, no such text is taller.
TEST_F(HelpMarkup, HeightEstimateBoundsEveryCharacter) {
    // The fonts before the letters, the letters before and after the characters.
    const char* const settings[] = {
        "",                                               // Arial at 14 pixels
        "{{{f=DejaVu Math TeX Gyre}}}{{{s=20}}}{{{+b}}}", // a wide leading
        "{{{f=Courier New}}}{{{s=9}}}{{{+i}}}",           // small and slanted
        "{{{f=Courier New}}}x{{{f=No Such Font}}}",       // two fonts in a line
    };
    // The window is shown first, so the metrics come from the control as it is displayed.
    window.show();
    const qorhelp::TextMetrics metrics = qorhelp::TextMetrics::of(*window.reText);
    const QTextDocument& doc = *window.reText->document();
    for (const char* setting : settings)
        for (int byte = 0; byte < 256; ++byte) {
            // For each setting and each byte value 0 to 255, the text is "a", then 1,000 copies of
            // that byte, then "b".
            window.RenderHelpText(std::string(setting) + "a" +
                                  std::string(1000, static_cast<char>(byte)) + "b");
            // Pending events are processed so that the layout is complete before its height is
            // read.
            QCoreApplication::processEvents();
            // The insertions as the document holds them.
            QString text;
            // The bounds live in a deque because push_back on a deque keeps existing elements in
            // place, so the pointers stored in earlier insertions stay valid.
            std::vector<qorhelp::Insertion> insertions;
            std::deque<qorhelp::CharBounds> bounds;
            auto insert = [&](const QTextCharFormat& f, const QString& stretch, bool lineBreak) {
                bounds.push_back(metrics.bounds(f));
                insertions.push_back({text.size(), stretch.size(), f, lineBreak, &bounds.back()});
                text += stretch;
            };
            for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
                // Each block after the first starts with a line break, recorded as an empty
                // insertion in that block's character format.
                if (block != doc.begin()) insert(block.charFormat(), QString(), true);
                for (auto it = block.begin(); !it.atEnd(); ++it)
                    insert(it.fragment().charFormat(), it.fragment().text(), false);
            }
            // The document's height minus its top and bottom margins is the height of the laid-out
            // text, which must not exceed the estimate.
            const double laidOut =
                doc.documentLayout()->documentSize().height() - 2 * doc.documentMargin();
            EXPECT_LE(laidOut, qorhelp::estimatedHeight(text, insertions, metrics))
                << setting << " byte " << byte;
        }
}

TEST_F(HelpMarkup, OpensAtTheTop) {
    // 300 lines make the control scrollable, which the check below requires.
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "line " + std::to_string(i) + "{{{n}}}";
    window.show();
    window.RenderHelpText(text);
    QScrollBar* bar = window.reText->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Both the scroll bar and the cursor are moved to the end, so a second rendering has to reset
    // each one.
    bar->setValue(bar->maximum());
    window.reText->moveCursor(QTextCursor::End);
    // Shown again, from a window scrolled to its end.
    window.RenderHelpText(text);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(window.reText->textCursor().position(), 0);
    EXPECT_FALSE(window.reText->textCursor().hasSelection());
}

TEST_F(HelpMarkup, EmptyLinesKeepTheirAttributes) {
    // The line break takes the current attributes, so an empty line is as tall as its text.
    window.RenderHelpText("{{{s=30}}}{{{n}}}{{{n}}}x");
    // The second block is the empty line between the two breaks. Its character format must still
    // carry the 30-pixel size.
    const QTextBlock second = window.reText->document()->begin().next();
    ASSERT_TRUE(second.isValid());
    EXPECT_TRUE(second.text().isEmpty());
    EXPECT_EQ(second.charFormat().fontPointSize(),
              qorhelp::pointsFromPixels(30, window.reText->logicalDpiY()));
}

TEST(HelpFontSize, PixelsBecomeRoundedPoints) {
    // Points are pixels times 72 divided by the DPI, rounded. For example, 20 × 72 / 120 = 12.
    // Zero is raised to 1, and a huge pixel count is capped at 1,638 points.
    EXPECT_EQ(qorhelp::pointsFromPixels(14, 96), 11); // 10.5 rounds away from zero
    EXPECT_EQ(qorhelp::pointsFromPixels(20, 96), 15);
    EXPECT_EQ(qorhelp::pointsFromPixels(20, 120), 12);
    EXPECT_EQ(qorhelp::pointsFromPixels(0, 96), 1); // the control's smallest size
    EXPECT_EQ(qorhelp::pointsFromPixels(2147483647LL, 96), 1638);
}

TEST(HelpWindowLayout, MatchesTheStoredLayout) {
    TfmHelp w;
    EXPECT_EQ(w.size(), QSize(627, 443));
    // Equal minimum and maximum sizes make the window fixed in size.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_EQ(w.btClose->geometry(), QRect(537, 402, 80, 33));
    EXPECT_EQ(w.reText->geometry(), QRect(8, 8, 609, 388));
    EXPECT_EQ(w.cbShowOnStart->geometry(), QRect(8, 410, 509, 17));
    EXPECT_TRUE(w.reText->isReadOnly());
    EXPECT_EQ(w.reText->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(w.reText->lineWrapMode(), QTextEdit::WidgetWidth);
    EXPECT_EQ(w.font().family(), QString("Tahoma"));
    EXPECT_EQ(w.font().pixelSize(), 11);
    // The application object's stand-in with close metrics.
    EXPECT_EQ(QFontInfo(w.font()).family(), QString("DejaVu Sans Condensed"));
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    // As built here, with no texts loaded, the title and both captions begin with '#'.
    EXPECT_TRUE(w.windowTitle().startsWith('#'));
    EXPECT_TRUE(w.btClose->text().startsWith('#'));
    EXPECT_TRUE(w.cbShowOnStart->text().startsWith('#'));
    // Tab order: button, text, check box.
    std::vector<QWidget*> order;
    // Walks the focus chain from the button and records the three widgets in the order they
    // appear. The walk stops on returning to the button, or after four entries, so it ends even if
    // the chain never comes back.
    QWidget* next = w.btClose;
    do {
        if (next == w.btClose || next == w.reText || next == w.cbShowOnStart) order.push_back(next);
        next = next->nextInFocusChain();
    } while (next != w.btClose && order.size() < 4);
    EXPECT_EQ(order, (std::vector<QWidget*>{w.btClose, w.reText, w.cbShowOnStart}));
}

} // namespace
