// The help texts' mark-up: plain text broken by commands "{{{...}}}" that change the attributes
// of all text after them.
#include <QColor>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "help_text_layout.h"
#include "help_window.h"
#include "shell/codepage.h"
#include "stores/value_text.h"

namespace {

using qorhelp::Insertion;

// The attributes for new text. fontName indexes the names of the text's fonts.
struct Attributes {
    QRgb color = qRgb(0, 0, 0);
    int fontName = 0;
    bool bold = false, italic = false, underline = false, strikeOut = false;
    int points = 0;

    bool operator==(const Attributes&) const = default;
};

struct AttributesHash {
    std::size_t operator()(const Attributes& a) const {
        const unsigned styles = (a.bold ? 1u : 0u) | (a.italic ? 2u : 0u) |
                                (a.underline ? 4u : 0u) | (a.strikeOut ? 8u : 0u);
        return std::hash<unsigned long long>()((static_cast<unsigned long long>(a.color) << 32) ^
                                               (static_cast<unsigned long long>(a.fontName) << 16) ^
                                               (static_cast<unsigned long long>(a.points) << 4) ^
                                               styles);
    }
};

// Fonts one text may name. Every new name costs a search of the font library of its own (some
// hundred microseconds), and Qt files all formats that differ only in their font names under one
// hash value; a later new name is ignored.
constexpr std::size_t kMaxFontNames = 256;

// Sets of attributes one text may take. Every new set is a format of its own in the text
// control, with its own font, some microseconds and a kilobyte each: 100,000 colours took a
// second. A command that would make one more set is ignored.
constexpr std::size_t kMaxAttributeSets = 4096;

// The formats of one text, one for each set of attributes it takes: a paragraph of 100,000
// chunks in two styles holds two formats, not 100,000 copies.
class Formats {
public:
    Formats(int dotsPerInch, const qorhelp::TextMetrics& metrics) : metrics_(metrics) {
        families_.push_back(QStringList{QStringLiteral("Arial")});
        initial_.points = qorhelp::pointsFromPixels(14, dotsPerInch);
        // Every format holds these properties in this order.
        base_.setForeground(QColor(initial_.color));
        base_.setFontFamilies(families_[0]);
        base_.setFontWeight(QFont::Normal);
        base_.setFontItalic(false);
        base_.setFontUnderline(false);
        base_.setFontStrikeOut(false);
        base_.setFontPointSize(initial_.points);
        formats_.emplace(initial_, std::nullopt);
    }

    // The attributes at the start of every text.
    const Attributes& initial() const { return initial_; }

    // The index of a font name, or -1 once the text has named as many as it may.
    int fontName(std::string_view name) {
        if (auto it = fontNames_.find(name); it != fontNames_.end()) return it->second;
        if (fontNames_.size() >= kMaxFontNames) return -1;
        families_.push_back(QStringList{cp1251::toQString(name)});
        return fontNames_.emplace(name, static_cast<int>(families_.size() - 1)).first->second;
    }

    // Whether the text may take these attributes: a set it took before, or a new one while it
    // has taken fewer than it may.
    bool admit(const Attributes& a) {
        if (formats_.contains(a)) return true;
        if (formats_.size() >= kMaxAttributeSets) return false;
        formats_.emplace(a, std::nullopt);
        return true;
    }

    // The format of admitted attributes.
    QTextCharFormat operator[](const Attributes& a) { return made(a).format; }

    // An insertion with admitted attributes.
    Insertion insertion(const Attributes& a, qsizetype from, qsizetype length,
                        bool lineBreak = false) {
        const Made& m = made(a);
        return {from, length, m.format, lineBreak, m.bounds};
    }

private:
    struct Made {
        QTextCharFormat format;
        const qorhelp::CharBounds* bounds;
    };

    const Made& made(const Attributes& a) {
        std::optional<Made>& slot = formats_.at(a);
        if (!slot) {
            QTextCharFormat format = base_;
            format.setForeground(QColor(a.color));
            format.setFontFamilies(families_[static_cast<std::size_t>(a.fontName)]);
            format.setFontWeight(a.bold ? QFont::Bold : QFont::Normal);
            format.setFontItalic(a.italic);
            format.setFontUnderline(a.underline);
            format.setFontStrikeOut(a.strikeOut);
            format.setFontPointSize(a.points);
            slot = Made{format, &bounds(a, format)};
        }
        return *slot;
    }

    // Colour and lines through or under the text leave the glyphs as they are.
    const qorhelp::CharBounds& bounds(Attributes a, const QTextCharFormat& format) {
        a.color = 0;
        a.underline = a.strikeOut = false;
        auto it = bounds_.find(a);
        if (it == bounds_.end()) it = bounds_.emplace(a, metrics_.bounds(format)).first;
        return it->second;
    }

    const qorhelp::TextMetrics& metrics_;
    Attributes initial_;
    QTextCharFormat base_;
    std::vector<QStringList> families_;
    std::unordered_map<std::string_view, int> fontNames_;
    // Made when text first takes them.
    std::unordered_map<Attributes, std::optional<Made>, AttributesHash> formats_;
    std::unordered_map<Attributes, qorhelp::CharBounds, AttributesHash> bounds_;
};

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
bool applyCommand(std::string_view cmd, Attributes& a, Formats& formats, int dotsPerInch) {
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
        a.color = qRgb(colorPair(cmd, 2), colorPair(cmd, 4), colorPair(cmd, 6));
    else if (cmd.starts_with("f=")) {
        if (const int name = formats.fontName(cmd.substr(2)); name >= 0) a.fontName = name;
    } else if (cmd.starts_with("s=")) {
        if (auto v = valuetext::parseInteger(cmd.substr(2)))
            a.points = qorhelp::pointsFromPixels(*v, dotsPerInch);
    } else if (cmd == "n")
        return true;
    return false;
}

// The insertions of a text. Windows-1251 has one character for every byte, so positions in the
// bytes are positions in the characters too.
std::vector<Insertion> parse(std::string_view text, Formats& formats, int dotsPerInch) {
    static constexpr std::string_view kOpen = "{{{", kClose = "}}}";
    std::vector<Insertion> out;
    Attributes attr = formats.initial();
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
            out.push_back(formats.insertion(attr, static_cast<qsizetype>(pos),
                                            static_cast<qsizetype>(chunkEnd - pos)));
        Attributes changed = attr;
        const bool lineBreak = applyCommand(command, changed, formats, dotsPerInch);
        if (formats.admit(changed)) attr = changed;
        if (lineBreak) out.push_back(formats.insertion(attr, 0, 0, true));
        pos = next;
    } while (pos < text.size());
    return out;
}

} // namespace

void TfmHelp::RenderHelpText(const std::string& Text) {
    const int dpi = reText->logicalDpiY();
    const QString text = cp1251::toQString(Text);
    const qorhelp::TextMetrics metrics = qorhelp::TextMetrics::of(*reText);
    Formats formats(dpi, metrics);
    std::vector<Insertion> insertions = parse(Text, formats, dpi);
    qorhelp::keepWithinHeight(text, insertions, metrics);

    // A read-only text needs no undo history, which would hold a copy of every chunk.
    reText->setUndoRedoEnabled(false);
    reText->clear();
    // Chosen while the control is empty: a change of wrapping lays the whole text out again.
    reText->setWordWrapMode(qorhelp::breakAnywhere(text, insertions, metrics)
                                ? QTextOption::WrapAnywhere
                                : QTextOption::WrapAtWordBoundaryOrAnywhere);

    QTextCursor cursor(reText->document());
    const QTextCharFormat initial = formats[formats.initial()];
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
    // Open at the top of the text. Moved there within the edit block, the control's cursor
    // leaves its place on the line to be worked out when needed; afterwards it would have the
    // whole first paragraph analysed once more.
    reText->moveCursor(QTextCursor::Start);
    cursor.endEditBlock();
}
