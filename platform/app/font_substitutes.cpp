#include "font_substitutes.h"

#include <QFont>
#include <QStringList>

namespace qor {

void installFontSubstitutes() {
    static bool done = false;
    if (done) return;
    done = true;
    // Liberation keeps the metrics of the three classic faces; Tahoma is a narrow humanist sans,
    // closest among the free fonts to DejaVu Sans Condensed.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), {QStringLiteral("DejaVu Sans Condensed"),
                                                          QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Verdana"), {QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"), {QStringLiteral("Liberation Mono")});
}

} // namespace qor
