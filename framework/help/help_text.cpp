// The help texts' mark-up: plain text broken by commands "{{{...}}}" that change the attributes
// of all text after them.
#include <QColor>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <string_view>

#include "codepage.h"
#include "help_window.h"
#include "value_text.h"

namespace {

struct Attributes {
    QColor color = Qt::black;
    QString family = QStringLiteral("Arial");
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    long long pixels = 14;
};

QTextCharFormat toFormat(const Attributes& a, int dotsPerInch) {
    QTextCharFormat f;
    f.setForeground(a.color);
    f.setFontFamilies(QStringList{a.family});
    f.setFontWeight(a.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(a.italic);
    f.setFontUnderline(a.underline);
    f.setFontStrikeOut(a.strikeOut);
    f.setFontPointSize(qorhelp::pointsFromPixels(a.pixels, dotsPerInch));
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

// Applies one command to the attributes; answers true for a line break.
bool applyCommand(std::string_view cmd, Attributes& a) {
    if (cmd == "+i")
        a.italic = true;
    else if (cmd == "-i")
        a.italic = false;
    else if (cmd == "+b")
        a.bold = true;
    else if (cmd == "-b")
        a.bold = false;
    else if (cmd == "+u")
        a.underline = true;
    else if (cmd == "-u")
        a.underline = false;
    else if (cmd == "+s")
        a.strikeOut = true;
    else if (cmd == "-s")
        a.strikeOut = false;
    else if (cmd.starts_with("c="))
        a.color = QColor(colorPair(cmd, 2), colorPair(cmd, 4), colorPair(cmd, 6));
    else if (cmd.starts_with("f="))
        a.family = cp1251::toQString(cmd.substr(2));
    else if (cmd.starts_with("s=")) {
        if (auto v = valuetext::parseInteger(cmd.substr(2))) a.pixels = *v;
    } else if (cmd == "n")
        return true;
    return false;
}

} // namespace

void TfmHelp::RenderHelpText(const std::string& Text) {
    const int dpi = reText->logicalDpiY();
    Attributes attr;
    // A read-only text needs no undo history, which would hold a copy of every chunk.
    reText->setUndoRedoEnabled(false);
    reText->clear();
    QTextCursor cursor(reText->document());
    cursor.setBlockCharFormat(toFormat(attr, dpi));
    cursor.setCharFormat(toFormat(attr, dpi));
    // One edit block: the text is laid out once at its end rather than after every chunk, which
    // made a paragraph of many commands take time quadratic in their number.
    cursor.beginEditBlock();

    static constexpr std::string_view kOpen = "{{{", kClose = "}}}";
    std::string_view rest = Text;
    do {
        std::string_view chunk, command;
        std::string unterminated;
        const auto open = rest.find(kOpen);
        if (open == std::string_view::npos) {
            chunk = rest;
            rest = {};
        } else {
            chunk = rest.substr(0, open);
            rest = rest.substr(open + kOpen.size());
            const auto close = rest.find(kClose);
            if (close != std::string_view::npos) {
                command = rest.substr(0, close);
                rest = rest.substr(close + kClose.size());
            } else {
                // An unterminated command is shown as it stands.
                unterminated.append(chunk).append(kOpen).append(rest);
                chunk = unterminated;
                rest = {};
            }
        }
        if (!chunk.empty()) cursor.insertText(cp1251::toQString(chunk), toFormat(attr, dpi));
        if (applyCommand(command, attr))
            cursor.insertBlock(QTextBlockFormat(), toFormat(attr, dpi));
    } while (!rest.empty());
    cursor.endEditBlock();

    // Open at the top of the text.
    reText->moveCursor(QTextCursor::Start);
}
