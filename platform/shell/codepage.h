// The 8-bit system code page (Windows-1251). Stores keep bytes; text meets the screen as QString.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace cp1251 {

// Unicode code point of one Windows-1251 byte (0x98, unassigned, maps to U+FFFD).
char16_t toUnicode(unsigned char byte);
// The byte for a code point, or '?' when the code page has none.
unsigned char fromUnicode(char16_t ch);

QString toQString(std::string_view bytes);
std::string fromQString(const QString& text);

// Upper-case folding of one byte, Cyrillic letters included.
unsigned char upperByte(unsigned char byte);
std::string upperCase(std::string_view bytes);

} // namespace cp1251
