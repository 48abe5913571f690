#include "kesta_texts.h"

#include <charconv>

#include "codepage.h"
#include "system_locale.h"

namespace kestatext {

std::string lookup(TQORLocalization* Localization, const std::string& Key) {
    return Localization ? Localization->Lookup(Key) : std::string(" - ");
}

std::string captionAndNumber(const std::string& Caption, long double Value) {
    // Not printf: the C library's locale is the user's once the application object exists, and
    // the separator is the one the system reports.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::fixed, 2);
    std::string number(buf, res.ptr);
    for (char& c : number)
        if (c == '.') c = syslocale::decimalSeparator();
    return Caption + " " + number;
}

QString screen(const std::string& Bytes) {
    return cp1251::toQString(Bytes);
}

} // namespace kestatext
