// Text encodings of stored values: integers, floats and dates as the store reads and writes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "name_value_tree.h"

namespace valuetext {

// The value of one hexadecimal digit, either case; -1 for any other character.
int hexDigit(char c);

// Optional blanks, at most one sign, then decimal digits (32-bit signed range) or hexadecimal
// digits after "$", "x", "X", "0x", "0X" (at most 32 bits, taken as the bit pattern).
std::optional<int32_t> parseInteger(std::string_view text);
std::string formatInteger(int32_t value);

// Floats use the decimal separator given (the user's locale's in the store).
std::optional<long double> parseFloat(std::string_view text, char separator);
// At most 15 significant digits; plain notation for decimal exponents -4..14, else d.dddE[-]x.
std::string formatFloat(double value, char separator);

std::string formatDate(TDateTime value);
std::string formatTime(TDateTime value);
std::string formatDateTime(TDateTime value);
std::optional<TDateTime> parseDate(std::string_view text);
std::optional<TDateTime> parseTime(std::string_view text);
std::optional<TDateTime> parseDateTime(std::string_view text);

} // namespace valuetext
