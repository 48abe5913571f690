// The user's locale settings that stored values depend on. Read from QLocale() on every call, so
// tests set them with QLocale::setDefault.
#pragma once

#include <QString>

namespace syslocale {

// The decimal separator as one Windows-1251 byte ('.' when the locale's has no such byte).
char decimalSeparator();
// Qt patterns of the short date and the long time; the year always has four digits so that
// what is written reads back the same.
QString shortDatePattern();
QString longTimePattern();

} // namespace syslocale
