// What the help window's text control can lay out, judged before a rendered text goes in: Qt's
// layout of one paragraph without places to break takes time quadratic in its length, and a
// text taller than Qt's fixed-point coordinates reach is never laid out at all.
#pragma once

#include <QFont>
#include <QString>
#include <QTextCharFormat>
#include <vector>

class QTextEdit;

namespace qorhelp {

// Upper bounds, in pixels, of what one character of a format takes: its width (tabs and line
// ends aside) and the parts of the height of a line that holds it.
struct CharBounds {
    double width = 0;
    double ascent = 0, descent = 0, leading = 0;
};

// One insertion into the text control, in order: a stretch of the rendered text's characters
// with its format, or a line break that takes the format; with the bounds of a character in
// that format (TextMetrics::bounds), kept by whoever makes the insertions: a text may make
// millions of them.
struct Insertion {
    qsizetype from = 0, length = 0;
    QTextCharFormat format;
    bool lineBreak = false;
    const CharBounds* bounds = nullptr;
};

// The text control as the estimates see it: its line width, its pixels per point of font size
// and its tab stop distance in pixels, and the font that formats take what they leave unset
// from. Answers the bounds of any character of the code page in a format.
class TextMetrics {
public:
    TextMetrics(double lineWidth, double pixelsPerPoint, double tabStop, QFont font);
    // The control's own, as it will lay out the text: the width inside its frame, scroll bar
    // and document margins.
    static TextMetrics of(const QTextEdit& edit);

    double lineWidth() const { return lineWidth_; }
    double tabStop() const { return tabStop_; }
    // The widest glyph of the code page's characters in the format's font and size, and the
    // ascent, descent and leading of a line of them, fonts that stand in for missing
    // characters included.
    CharBounds bounds(const QTextCharFormat& format) const;

private:
    double lineWidth_, pixelsPerPoint_, tabStop_;
    QFont font_;
};

// Whether lines should break anywhere rather than first at word boundaries: true when the
// search for word boundaries would take long, as it does in runs of text without a place to
// break that span many lines. Ordinary prose, whose words fit a line, never needs it.
bool breakAnywhere(QStringView text, const std::vector<Insertion>& insertions,
                   const TextMetrics& metrics);

// An upper bound of the height of the insertions laid out, lines filled to their width.
double estimatedHeight(QStringView text, const std::vector<Insertion>& insertions,
                       const TextMetrics& metrics);

// Drops the end of the insertions where the laid-out text would grow taller than Qt can lay
// out (its coordinates stop at 2^23 pixels), with a wide margin; no text a reader can page
// through comes near.
void keepWithinHeight(QStringView text, std::vector<Insertion>& insertions,
                      const TextMetrics& metrics);

} // namespace qorhelp
