#include "task_texts.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "shell/codepage.h"
#include "shell/system_locale.h"

namespace qortext {

std::string lookup(const TQORLocalization* Localization, const std::string& Key) {
    return Localization ? Localization->Lookup(Key) : std::string(" - ");
}

QString screen(const std::string& Bytes) {
    return cp1251::toQString(Bytes);
}

QString controlText(const std::string& Bytes) {
    return cp1251::toQString(shell::controlBytes(Bytes));
}

QString controlText(const TQORLocalization* Localization, const std::string& Key) {
    return controlText(lookup(Localization, Key));
}

std::string formatFixed(long double Value, int Decimals) {
    Decimals = std::clamp(Decimals, 0, 100);
    // Not printf: once the application object exists the C library's locale is the user's, and
    // the separator is the one the system reports. The largest long double has 4933 digits.
    char small[64];
    std::string number;
    auto res =
        std::to_chars(small, small + sizeof small, Value, std::chars_format::fixed, Decimals);
    if (res.ec == std::errc()) {
        number.assign(small, res.ptr);
    } else {
        std::vector<char> big(5000 + std::size_t(Decimals));
        res = std::to_chars(big.data(), big.data() + big.size(), Value, std::chars_format::fixed,
                            Decimals);
        number.assign(big.data(), res.ptr);
    }
    const char separator = syslocale::decimalSeparator();
    for (char& c : number)
        if (c == '.') c = separator;
    return number;
}

std::string captionAndNumber(const std::string& Caption, long double Value, int Decimals) {
    return Caption + " " + formatFixed(Value, Decimals);
}

} // namespace qortext
