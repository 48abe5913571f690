// The help texts' mark-up: plain text broken by commands "{{{...}}}" that change the attributes
// of all text after them.
#include <QColor>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "codepage.h"
#include "help_text_layout.h"
#include "help_window.h"
#include "value_text.h"

namespace {

using qorhelp::Insertion;

// The attributes at the start of every text, in the form the text control keeps them. Commands
// change these properties in place, so every format holds the same properties in the same order
// and equal attributes always give equal formats.
QTextCharFormat initialFormat(int dotsPerInch) {
    QTextCharFormat f;
    f.setForeground(QColor(Qt::black));
    f.setFontFamilies(QStringList{QStringLiteral("Arial")});
    f.setFontWeight(QFont::Normal);
    f.setFontItalic(false);
    f.setFontUnderline(false);
    f.setFontStrikeOut(false);
    f.setFontPointSize(qorhelp::pointsFromPixels(14, dotsPerInch));
    return f;
}

// One colour component from the two characters at pos: a missing or non-hexadecimal first
// character gives 0, a missing or non-hexadecimal second one leaves the first digit's value.
int colorPair(std::string_view s, std::size_t pos) {
    if (pos >= s.size()) return 0;
    const int hi = valuetext::hexDigit(s[pos]);
    if (hi < 0) return 0;
    if (pos + 1 >= s.size()) return hi;
    const int lo = valuetext::hexDigit(s[pos + 1]);
    return lo < 0 ? hi : hi * 16 + lo;
}

// Fonts one text may name. Every new name costs a search of the font library of its own (some
// hundred microseconds), and Qt files all formats that differ only in their font names under one
// hash value; a later new name is ignored.
constexpr std::size_t kMaxFontNames = 256;

// Applies one command to the format for new text; answers true for a line break. fontNames
// holds the names used so far.
bool applyCommand(std::string_view cmd, QTextCharFormat& f, int dotsPerInch,
                  std::unordered_set<std::string_view>& fontNames) {
    if (cmd == "+i")
        f.setFontItalic(true);
    else if (cmd == "-i")
        f.setFontItalic(false);
    else if (cmd == "+b")
        f.setFontWeight(QFont::Bold);
    else if (cmd == "-b")
        f.setFontWeight(QFont::Normal);
    else if (cmd == "+u")
        f.setFontUnderline(true);
    else if (cmd == "-u")
        f.setFontUnderline(false);
    else if (cmd == "+s")
        f.setFontStrikeOut(true);
    else if (cmd == "-s")
        f.setFontStrikeOut(false);
    else if (cmd.starts_with("c="))
        f.setForeground(QColor(colorPair(cmd, 2), colorPair(cmd, 4), colorPair(cmd, 6)));
    else if (cmd.starts_with("f=")) {
        const std::string_view name = cmd.substr(2);
        if (fontNames.size() < kMaxFontNames || fontNames.contains(name)) {
            fontNames.insert(name);
            f.setFontFamilies(QStringList{cp1251::toQString(name)});
        }
    } else if (cmd.starts_with("s=")) {
        if (auto v = valuetext::parseInteger(cmd.substr(2)))
            f.setFontPointSize(qorhelp::pointsFromPixels(*v, dotsPerInch));
    } else if (cmd == "n")
        return true;
    return false;
}

// The insertions of a text. Windows-1251 has one character for every byte, so positions in the
// bytes are positions in the characters too.
std::vector<Insertion> parse(std::string_view text, int dotsPerInch) {
    static constexpr std::string_view kOpen = "{{{", kClose = "}}}";
    std::vector<Insertion> out;
    QTextCharFormat format = initialFormat(dotsPerInch);
    std::unordered_set<std::string_view> fontNames;
    std::size_t pos = 0;
    do {
        std::size_t chunkEnd = text.size(), next = text.size();
        std::string_view command;
        if (const auto open = text.find(kOpen, pos); open != std::string_view::npos) {
            const auto body = open + kOpen.size();
            // An unterminated command is shown as it stands, with the rest of the text.
            if (const auto close = text.find(kClose, body); close != std::string_view::npos) {
                chunkEnd = open;
                command = text.substr(body, close - body);
                next = close + kClose.size();
            }
        }
        if (chunkEnd > pos)
            out.push_back(
                {static_cast<qsizetype>(pos), static_cast<qsizetype>(chunkEnd - pos), format});
        if (applyCommand(command, format, dotsPerInch, fontNames))
            out.push_back({0, 0, format, true});
        pos = next;
    } while (pos < text.size());
    return out;
}

} // namespace

void TfmHelp::RenderHelpText(const std::string& Text) {
    const int dpi = reText->logicalDpiY();
    const QString text = cp1251::toQString(Text);
    std::vector<Insertion> insertions = parse(Text, dpi);
    const qorhelp::TextMetrics metrics{static_cast<double>(std::max(1, reText->width())),
                                       dpi / 72.0};
    qorhelp::keepWithinHeight(text, insertions, metrics);

    // A read-only text needs no undo history, which would hold a copy of every chunk.
    reText->setUndoRedoEnabled(false);
    reText->clear();
    // Chosen while the control is empty: a change of wrapping lays the whole text out again.
    reText->setWordWrapMode(qorhelp::breakAnywhere(text, insertions, metrics)
                                ? QTextOption::WrapAnywhere
                                : QTextOption::WrapAtWordBoundaryOrAnywhere);

    QTextCursor cursor(reText->document());
    const QTextCharFormat initial = initialFormat(dpi);
    cursor.setBlockCharFormat(initial);
    cursor.setCharFormat(initial);
    // One edit block: the text is laid out once at its end rather than after every chunk, which
    // made a paragraph of many commands take time quadratic in their number.
    cursor.beginEditBlock();
    for (const auto& ins : insertions) {
        if (ins.lineBreak)
            cursor.insertBlock(QTextBlockFormat(), ins.format);
        else
            cursor.insertText(QString::fromRawData(text.constData() + ins.from, ins.length),
                              ins.format);
    }
    cursor.endEditBlock();

    // Open at the top of the text.
    reText->moveCursor(QTextCursor::Start);
}
