// What the help window's text control can lay out, judged before a rendered text goes in: Qt's
// layout of one paragraph without places to break takes time quadratic in its length, and a
// text taller than Qt's fixed-point coordinates reach is never laid out at all.
#pragma once

#include <QString>
#include <QTextCharFormat>
#include <vector>

namespace qorhelp {

// One insertion into the text control, in order: a stretch of the rendered text's characters
// with its format, or a line break that takes the format.
struct Insertion {
    qsizetype from = 0, length = 0;
    QTextCharFormat format;
    bool lineBreak = false;
};

// The control's line width in pixels and its pixels per point of font size.
struct TextMetrics {
    double lineWidth = 1;
    double pixelsPerPoint = 1;
};

// Whether lines should break anywhere rather than first at word boundaries: true when the
// search for word boundaries would take long, as it does in runs of text without a place to
// break that span many lines. Ordinary prose, whose words fit a line, never needs it.
bool breakAnywhere(QStringView text, const std::vector<Insertion>& insertions,
                   const TextMetrics& metrics);

// Drops the end of the insertions where the laid-out text would grow taller than Qt can lay
// out (its coordinates stop at 2^23 pixels), with a wide margin; no text a reader can page
// through comes near.
void keepWithinHeight(QStringView text, std::vector<Insertion>& insertions,
                      const TextMetrics& metrics);

} // namespace qorhelp
