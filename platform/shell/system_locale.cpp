/*
 * Reads the decimal separator and date/time patterns from the default QLocale, adjusted so that
 * values written with them read back.
 */
#include "system_locale.h"

#include <QLocale>

#include "codepage.h"

namespace syslocale {

char decimalSeparator() {
    const QString sep = QLocale().decimalPoint();
    // Anything other than one character, or a character that the conversion gives as '?', falls
    // back to '.'.
    if (sep.size() != 1) return '.';
    const unsigned char b = cp1251::fromUnicode(sep.at(0).unicode());
    return b == '?' ? '.' : static_cast<char>(b);
}

QString shortDatePattern() {
    QString p = QLocale().dateFormat(QLocale::ShortFormat);
    if (!p.contains(QLatin1String("yyyy"))) p.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return p;
}

QString longTimePattern() {
    return QLocale()
        .timeFormat(QLocale::LongFormat)
        .remove(QLatin1String(" t"))
        .remove(QLatin1Char('t'))
        .trimmed();
}

} // namespace syslocale
