/*
 * Converts between bytes of the code page and UTF-16 code units, and upper-cases bytes. Every byte
 * is decoded by unicodeOf: ASCII passes through, bytes from 0xC0 map in one linear run, and bytes
 * 0x80..0xBF are looked up in kHigh. The upper-case table is built at compile time by decoding
 * each byte, upper-casing the code point and encoding it again. Code points with no byte become
 * '?'.
 */
#include "codepage.h"

#include <array>

namespace cp1251 {

namespace {

constexpr char16_t kHigh[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
    // C0..FF: U+0410..U+044F, filled in below
};

constexpr char16_t unicodeOf(unsigned b) {
    if (b < 0x80) return static_cast<char16_t>(b);
    if (b >= 0xC0) return static_cast<char16_t>(0x0410 + (b - 0xC0));
    // Reached only for b in 0x80..0xBF, so the index runs from 0 to 63.
    return kHigh[b - 0x80];
}

constexpr char16_t unicodeUpper(char16_t c) {
    if (c >= u'a' && c <= u'z') return c - 0x20;
    if (c >= 0x0430 && c <= 0x044F) return c - 0x20;
    // Moves this block down to 0x0400..0x040F, so 0x0451 becomes 0x0401.
    if (c >= 0x0450 && c <= 0x045F) return c - 0x50;
    if (c == 0x0491) return 0x0490;
    return c;
}

constexpr unsigned char byteOf(char16_t c) {
    // A linear search over all 256 bytes; it runs only while kUpper is built at compile time.
    for (unsigned b = 0; b < 256; ++b)
        if (unicodeOf(b) == c) return static_cast<unsigned char>(b);
    return '?';
}

constexpr std::array<unsigned char, 256> makeUpperTable() {
    std::array<unsigned char, 256> t{};
    for (unsigned b = 0; b < 256; ++b) {
        char16_t u = unicodeUpper(unicodeOf(b));
        // A letter whose upper form has no byte in the code page folds to '?'.
        t[b] = u == unicodeOf(b) ? static_cast<unsigned char>(b) : byteOf(u);
    }
    return t;
}

constexpr auto kUpper = makeUpperTable();

} // namespace

char16_t toUnicode(unsigned char byte) {
    return unicodeOf(byte);
}

unsigned char fromUnicode(char16_t ch) {
    if (ch < 0x80) return static_cast<unsigned char>(ch);
    if (ch >= 0x0410 && ch <= 0x044F) return static_cast<unsigned char>(0xC0 + (ch - 0x0410));
    for (unsigned i = 0; i < 64; ++i)
        if (kHigh[i] == ch && ch != 0xFFFD) return static_cast<unsigned char>(0x80 + i);
    return '?';
}

QString toQString(std::string_view bytes) {
    QString out;
    // Each byte yields exactly one UTF-16 unit, so the string is sized once and then filled.
    out.resize(static_cast<qsizetype>(bytes.size()));
    QChar* d = out.data();
    for (char c : bytes)
        *d++ = QChar(unicodeOf(static_cast<unsigned char>(c)));
    return out;
}

std::string fromQString(const QString& text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (QChar c : text)
        out.push_back(static_cast<char>(fromUnicode(c.unicode())));
    return out;
}

unsigned char upperByte(unsigned char byte) {
    return kUpper[byte];
}

std::string upperCase(std::string_view bytes) {
    std::string out(bytes);
    for (char& c : out)
        c = static_cast<char>(kUpper[static_cast<unsigned char>(c)]);
    return out;
}

} // namespace cp1251
