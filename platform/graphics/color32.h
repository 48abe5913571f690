// 32-bit colours: alpha in the top byte, then red, green, blue (0xAARRGGBB).
#pragma once

#include <cstdint>

using TColor32 = uint32_t;

constexpr uint8_t AlphaComponent(TColor32 C) {
    return uint8_t(C >> 24);
}
constexpr uint8_t RedComponent(TColor32 C) {
    return uint8_t(C >> 16);
}
constexpr uint8_t GreenComponent(TColor32 C) {
    return uint8_t(C >> 8);
}

namespace color32 {

// Source-over of Src onto Dst, both straight (not premultiplied) alpha, with Src's alpha
// multiplied by Weight/255 first. An opaque destination stays opaque.
inline TColor32 blend(TColor32 Src, TColor32 Dst, uint32_t Weight) {
    uint32_t sa = (Src >> 24) * Weight;
    sa = (sa + 128 + ((sa + 128) >> 8)) >> 8; // sa / 255, rounded
    if (sa == 0) return Dst;
    if (sa >= 255) return Src | 0xFF000000u;
    const uint32_t da = Dst >> 24;
    if (da == 0) return (Src & 0x00FFFFFFu) | (sa << 24);
    if (da == 255) {
        // Two channels at a time: red and blue in one word, green in another.
        const uint32_t ia = 255 - sa;
        uint32_t rb = (Src & 0x00FF00FFu) * sa + (Dst & 0x00FF00FFu) * ia + 0x00800080u;
        rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        uint32_t g = (Src & 0x0000FF00u) * sa + (Dst & 0x0000FF00u) * ia + 0x00008000u;
        g = ((g + ((g >> 8) & 0x0000FF00u)) >> 8) & 0x0000FF00u;
        return 0xFF000000u | rb | g;
    }
    // General case: out = (s*sa + d*da*(1-sa)) / oa.
    const uint32_t dw = da * (255 - sa);  // up to 255*255
    const uint32_t oa255 = sa * 255 + dw; // oa * 255
    const uint32_t oa = (oa255 + 127) / 255;
    auto ch = [&](int shift) {
        const uint32_t s = (Src >> shift) & 0xFF, d = (Dst >> shift) & 0xFF;
        return ((s * sa * 255 + d * dw + oa255 / 2) / oa255) << shift;
    };
    return (oa << 24) | ch(16) | ch(8) | ch(0);
}

} // namespace color32
