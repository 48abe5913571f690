#include "help_text_layout.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace qorhelp {

namespace {

// Both estimates take every character as wide as its font's height in pixels (about twice
// the mean width of letters) and every line as tall as 1.25 times the largest such height in
// its paragraph.
constexpr double kLineSpacing = 1.25;

double emPixels(const QTextCharFormat& f, const TextMetrics& m) {
    return f.fontPointSize() * m.pixelsPerPoint;
}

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
        spans_.push_back({paragraph_.size(), emPixels(ins.format, m_)});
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
        double excess = 0, runStartX = 0, spanStartX = 0;
        qsizetype runStart = 0, spanStart = 0;
        std::size_t span = 0;
        // Width of the paragraph before pos; pos only grows.
        auto xAt = [&](qsizetype pos) {
            while (span + 1 < spans_.size() && spans_[span].end < pos) {
                spanStartX +=
                    static_cast<double>(spans_[span].end - spanStart) * spans_[span].charWidth;
                spanStart = spans_[span].end;
                ++span;
            }
            return spanStartX + static_cast<double>(pos - spanStart) * spans_[span].charWidth;
        };
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, paragraph_);
        for (qsizetype end = breaks.toNextBoundary();
             end > 0 && total_ + excess <= kExcessScanLimit; end = breaks.toNextBoundary()) {
            const double endX = xAt(end);
            const double extraLines = std::floor((endX - runStartX) / m_.lineWidth);
            excess += static_cast<double>(end - runStart) * extraLines / 2;
            runStart = end;
            runStartX = endX;
        }
        return excess;
    }

    TextMetrics m_;
    double total_ = 0;
    QString paragraph_;
    std::vector<Span> spans_;
};

// Estimated height kept: a quarter of what Qt can lay out, so that wider or taller glyphs and
// lines left short by word wrapping still stay within it.
constexpr double kHeightLimit = 2000000;

bool isLineEnd(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator;
}

} // namespace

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

void keepWithinHeight(QStringView text, std::vector<Insertion>& insertions,
                      const TextMetrics& metrics) {
    double before = 0;                // height of the paragraphs before this one
    double width = 0, lineHeight = 0; // of this paragraph
    auto height = [&] { return before + (std::floor(width / metrics.lineWidth) + 1) * lineHeight; };
    auto newParagraph = [&](double h) {
        before = height();
        width = 0;
        lineHeight = h;
    };
    for (auto it = insertions.begin(); it != insertions.end(); ++it) {
        const double em = emPixels(it->format, metrics);
        if (it->lineBreak) {
            newParagraph(em * kLineSpacing);
            if (height() > kHeightLimit) return void(insertions.erase(it, insertions.end()));
            continue;
        }
        const QStringView stretch = text.mid(it->from, it->length);
        lineHeight = std::max(lineHeight, em * kLineSpacing);
        const bool lineEnds = std::any_of(stretch.begin(), stretch.end(), isLineEnd);
        if (!lineEnds) {
            width += static_cast<double>(stretch.size()) * em;
            if (height() <= kHeightLimit) continue;
            width -= static_cast<double>(stretch.size()) * em;
        }
        // Character by character to the one that passes the limit.
        for (qsizetype i = 0; i < stretch.size(); ++i) {
            if (isLineEnd(stretch[i]))
                newParagraph(em * kLineSpacing);
            else
                width += em;
            if (height() > kHeightLimit) {
                it->length = i;
                insertions.erase(it->length > 0 ? it + 1 : it, insertions.end());
                return;
            }
        }
    }
}

} // namespace qorhelp
