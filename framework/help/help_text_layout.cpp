#include "help_text_layout.h"

#include <QFontMetricsF>
#include <QHash>
#include <QScrollBar>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "shell/codepage.h"

namespace qorhelp {

namespace {

bool isLineEnd(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator;
}

bool isTab(QChar c) {
    return c == QLatin1Char('\t');
}

// The characters of the code page that take a glyph of their own: all but the tab, which
// reaches the next tab stop, and the line ends.
const QString& glyphCharacters() {
    static const QString chars = [] {
        QString out;
        for (int byte = 0; byte < 256; ++byte) {
            const QChar c(cp1251::toUnicode(static_cast<unsigned char>(byte)));
            if (!isTab(c) && !isLineEnd(c)) out += c;
        }
        return out;
    }();
    return chars;
}

// Size at which fonts are measured: large enough that rounding to pixels is lost in it.
constexpr int kMeasuredPixels = 256;

// The bounds of a font at kMeasuredPixels, in parts of that size.
CharBounds measurePerPixel(QFont font) {
    const QString& chars = glyphCharacters();
    CharBounds b;
    // Per character, so that each takes the font that the layout gives it.
    const QFontMetricsF metrics(font);
    for (const QChar c : chars)
        b.width = std::max(b.width, metrics.horizontalAdvance(c));
    // A line of them all: its ascent and descent are the largest of every font it takes.
    font.setKerning(false);
    QTextLayout layout(chars, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setNumColumns(static_cast<int>(chars.size()));
    layout.endLayout();
    b.ascent = line.ascent();
    b.descent = line.descent();
    b.leading = std::max(0.0, line.leading());
    for (double* v : {&b.width, &b.ascent, &b.descent, &b.leading})
        *v /= kMeasuredPixels;
    return b;
}

// What a font of a size may take beyond its measurement scaled: Qt rounds the size of a font
// given in points to whole pixels, and a glyph's advance and a line's ascent and descent to
// whole pixels where the font is hinted.
constexpr double kSizeRounding = 1, kPixelRounding = 1;

// Qt first looks for a line's end at a word boundary: it scans from the line's start to the
// first place to break after the line is full, and breaks the line anywhere only when there
// was none. A run without a place to break that spans m lines is so scanned about m/2 times.
// Limit of the characters so scanned beyond once per run: well under a tenth of a second even
// when every character has a format of its own.
constexpr double kExcessScanLimit = 200000;

class ExcessScan {
public:
    explicit ExcessScan(const TextMetrics& m) : m_(m) {}

    void add(QStringView text, const Insertion& ins) {
        if (ins.lineBreak) return endParagraph();
        paragraph_ += text.mid(ins.from, ins.length);
        spans_.push_back({paragraph_.size(), ins.bounds->width});
    }

    bool exceeded() const { return total_ > kExcessScanLimit; }

    void endParagraph() {
        if (!exceeded() && !paragraph_.isEmpty()) total_ += paragraphExcess();
        paragraph_.clear();
        spans_.clear();
    }

private:
    struct Span {
        qsizetype end;
        double charWidth;
    };

    double paragraphExcess() const {
        double excess = 0, runStartX = 0, x = 0;
        qsizetype runStart = 0, pos = 0;
        std::size_t span = 0;
        // Width of the paragraph before end; end only grows.
        auto xAt = [&](qsizetype end) {
            for (; pos < end; ++pos) {
                while (spans_[span].end <= pos)
                    ++span;
                x += isTab(paragraph_[pos]) ? m_.tabStop() : spans_[span].charWidth;
            }
            return x;
        };
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, paragraph_);
        for (qsizetype end = breaks.toNextBoundary();
             end > 0 && total_ + excess <= kExcessScanLimit; end = breaks.toNextBoundary()) {
            const double endX = xAt(end);
            const double extraLines = std::floor((endX - runStartX) / m_.lineWidth());
            excess += static_cast<double>(end - runStart) * extraLines / 2;
            runStart = end;
            runStartX = endX;
        }
        return excess;
    }

    const TextMetrics& m_;
    double total_ = 0;
    QString paragraph_;
    std::vector<Span> spans_;
};

// Estimated height kept: a quarter of what Qt can lay out, so that lines left short by word
// wrapping (at worst half their width, taken over two lines) still stay well within it.
constexpr double kHeightLimit = 2000000;

// The height of the text as insertions are added: lines filled to the control's width with
// characters at their bounds, each paragraph's lines as tall as its tallest ascent, descent
// and leading together.
class HeightEstimate {
public:
    explicit HeightEstimate(const TextMetrics& m) : m_(&m) {}

    double height() const {
        return before_ + (std::floor(width_ / m_->lineWidth()) + 1) * lineHeight();
    }

    void newParagraph(const CharBounds& b) {
        before_ = height();
        width_ = 0;
        ascent_ = b.ascent;
        descent_ = b.descent;
        leading_ = b.leading;
    }

    void take(const CharBounds& b) {
        ascent_ = std::max(ascent_, b.ascent);
        descent_ = std::max(descent_, b.descent);
        leading_ = std::max(leading_, b.leading);
    }

    void add(QChar c, const CharBounds& b) {
        if (isLineEnd(c))
            newParagraph(b);
        else
            width_ += isTab(c) ? m_->tabStop() : b.width;
    }

    // Adds a stretch without line ends.
    void addLine(QStringView stretch, const CharBounds& b) { width_ += lineWidth(stretch, b); }

private:
    double lineHeight() const { return ascent_ + descent_ + leading_; }
    double lineWidth(QStringView stretch, const CharBounds& b) const {
        const auto tabs = static_cast<double>(std::count_if(stretch.begin(), stretch.end(), isTab));
        return tabs * m_->tabStop() + (static_cast<double>(stretch.size()) - tabs) * b.width;
    }

    const TextMetrics* m_;
    double before_ = 0;                                         // the paragraphs before this one
    double width_ = 0, ascent_ = 0, descent_ = 0, leading_ = 0; // this paragraph's
};

// How far the insertions go before their estimated height passes a limit: the height so far,
// and the insertion that passes it with the length of it that stays (a line break that passes
// it stays not at all); the insertions' count when none passes it.
struct Walk {
    double height;
    std::size_t insertion;
    qsizetype length;
};

Walk walk(QStringView text, const std::vector<Insertion>& insertions, const TextMetrics& metrics,
          double limit) {
    HeightEstimate h(metrics);
    for (std::size_t n = 0; n < insertions.size(); ++n) {
        const Insertion& ins = insertions[n];
        const CharBounds& b = *ins.bounds;
        if (ins.lineBreak) {
            h.newParagraph(b);
            if (h.height() > limit) return {h.height(), n, 0};
            continue;
        }
        const QStringView stretch = text.mid(ins.from, ins.length);
        h.take(b);
        if (std::none_of(stretch.begin(), stretch.end(), isLineEnd)) {
            const HeightEstimate before = h;
            h.addLine(stretch, b);
            if (h.height() <= limit) continue;
            h = before;
        }
        // Character by character to the one that passes the limit.
        for (qsizetype i = 0; i < stretch.size(); ++i) {
            h.add(stretch[i], b);
            if (h.height() > limit) return {h.height(), n, i};
        }
    }
    return {h.height(), insertions.size(), 0};
}

} // namespace

TextMetrics::TextMetrics(double lineWidth, double pixelsPerPoint, double tabStop, QFont font)
    : lineWidth_(std::max(1.0, lineWidth)), pixelsPerPoint_(pixelsPerPoint), tabStop_(tabStop),
      font_(std::move(font)) {}

TextMetrics TextMetrics::of(const QTextEdit& edit) {
    // The scroll bar is always there; a hidden control has not placed its parts yet.
    const QScrollBar* bar = edit.verticalScrollBar();
    const int barWidth =
        std::max(bar->sizeHint().width(),
                 edit.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar));
    const QTextDocument& doc = *edit.document();
    const double width = edit.width() - 2 * edit.frameWidth() - barWidth - 2 * doc.documentMargin();
    return TextMetrics(width, edit.logicalDpiY() / 72.0, doc.defaultTextOption().tabStopDistance(),
                       doc.defaultFont());
}

CharBounds TextMetrics::bounds(const QTextCharFormat& format) const {
    QFont font = format.font().resolve(font_);
    const double size = format.fontPointSize() * pixelsPerPoint_ + kSizeRounding;
    // Lines drawn through or under the text take no room.
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setOverline(false);
    font.setPixelSize(kMeasuredPixels);
    // Measured once for each font in the program's run: a measurement loads a glyph of every
    // character, about half a millisecond, and sizes scale.
    static QHash<QString, CharBounds> perPixel;
    const QString key = font.key();
    auto it = perPixel.constFind(key);
    if (it == perPixel.cend()) it = perPixel.insert(key, measurePerPixel(font));
    return {it->width * size + kPixelRounding, it->ascent * size + kPixelRounding,
            it->descent * size + kPixelRounding, it->leading * size};
}

bool breakAnywhere(QStringView text, const std::vector<Insertion>& insertions,
                   const TextMetrics& metrics) {
    ExcessScan scan(metrics);
    for (const auto& ins : insertions) {
        scan.add(text, ins);
        if (scan.exceeded()) return true;
    }
    scan.endParagraph();
    return scan.exceeded();
}

double estimatedHeight(QStringView text, const std::vector<Insertion>& insertions,
                       const TextMetrics& metrics) {
    return walk(text, insertions, metrics, std::numeric_limits<double>::infinity()).height;
}

void keepWithinHeight(QStringView text, std::vector<Insertion>& insertions,
                      const TextMetrics& metrics) {
    const Walk w = walk(text, insertions, metrics, kHeightLimit);
    if (w.insertion == insertions.size()) return;
    const auto it = insertions.begin() + static_cast<std::ptrdiff_t>(w.insertion);
    it->length = w.length;
    insertions.erase(w.length > 0 ? it + 1 : it, insertions.end());
}

} // namespace qorhelp
