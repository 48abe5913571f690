/*
 * TBitmap32 keeps 32-bit ARGB pixels in a QImage, together with the settings that decide how it is
 * drawn onto another bitmap: draw mode, master alpha, outer colour, wrap mode and resampler.
 * DrawTo clips to the destination and passes each row to one routine that copies, keys out or
 * alpha-blends it; a target rectangle of another size is filled by nearest-pixel stretching first.
 * Pixel and setting changes go through Changed, which calls OnChange while no update count is
 * held. TBitmap32List owns bitmaps loaded from a table of picture files, each checked for size and
 * given its entry's settings.
 */
#include "bitmap32.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

TBitmap32::TBitmap32(int Width, int Height) {
    SetSize(Width, Height);
}

void TBitmap32::SetSize(int Width, int Height) {
    // Negative sizes count as zero, and a zero side gives a null image, so Empty() holds and
    // drawing from or onto it does nothing.
    Width = std::max(Width, 0);
    Height = std::max(Height, 0);
    if (Width == 0 || Height == 0) {
        m_image = QImage();
    } else {
        m_image = QImage(Width, Height, QImage::Format_ARGB32);
        m_image.fill(0u);
    }
    Changed();
}

void TBitmap32::Clear(TColor32 Color) {
    // Changed fires even on an empty bitmap, where no pixel was written.
    if (!Empty()) m_image.fill(Color);
    Changed();
}

TColor32 TBitmap32::PixelS(int X, int Y) const {
    // Reads outside the bitmap give the outer colour, the same value that serves as the
    // transparent key in dmTransparent.
    if (X < 0 || Y < 0 || X >= Width() || Y >= Height()) return m_outerColor;
    return Pixel(X, Y);
}

void TBitmap32::SetPixelS(int X, int Y, TColor32 Color) {
    if (X < 0 || Y < 0 || X >= Width() || Y >= Height()) return;
    SetPixel(X, Y, Color);
}

void TBitmap32::SetDrawMode(TDrawMode Mode) {
    // A setter that receives the value already held does not fire OnChange.
    if (m_drawMode == Mode) return;
    m_drawMode = Mode;
    Changed();
}

void TBitmap32::SetMasterAlpha(uint8_t Alpha) {
    if (m_masterAlpha == Alpha) return;
    m_masterAlpha = Alpha;
    Changed();
}

void TBitmap32::SetOuterColor(TColor32 Color) {
    if (m_outerColor == Color) return;
    m_outerColor = Color;
    Changed();
}

void TBitmap32::Assign(const TBitmap32& Source) {
    if (&Source == this) return;
    m_image = Source.m_image.copy(); // a deep copy: the two never share pixels
    m_drawMode = Source.m_drawMode;
    m_masterAlpha = Source.m_masterAlpha;
    m_outerColor = Source.m_outerColor;
    m_wrapMode = Source.m_wrapMode;
    m_resampler = Source.m_resampler;
    Changed();
}

void TBitmap32::Changed() {
    if (m_updateCount == 0 && OnChange) OnChange();
}

namespace {

// Blend onto a row that is wholly opaque (the view's buffer): no branches, so the compiler
// turns it into vector code; the results equal color32::blend's.
#if defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("avx2", "default")))
#endif
void blendOntoOpaque(const TColor32* S, TColor32* D, int N, uint32_t Master) {
    for (int i = 0; i < N; ++i) {
        const TColor32 s = S[i], d = D[i];
        // Rounded division by 255 of alpha times master alpha, exact for every product: at 255 and
        // 255, 65025 + 128 = 65153, plus 65153 >> 8 = 254 gives 65407, and 65407 >> 8 = 255.
        uint32_t a = (s >> 24) * Master;
        a = (a + 128 + ((a + 128) >> 8)) >> 8;
        const uint32_t ia = 255 - a;
        // Red and blue are blended together in separate 16-bit lanes; each lane is at most 255 *
        // 255 + 128, so it never carries into the next.
        uint32_t rb = (s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * ia + 0x00800080u;
        rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        uint32_t g = (s & 0x0000FF00u) * a + (d & 0x0000FF00u) * ia + 0x00008000u;
        g = ((g + ((g >> 8) & 0x0000FF00u)) >> 8) & 0x0000FF00u;
        // The destination is opaque and stays opaque, so alpha is set to 255 rather than computed.
        D[i] = 0xFF000000u | rb | g;
    }
}

bool rowOpaque(const TColor32* D, int N) {
    // The AND keeps the alpha bits only if every pixel has alpha 255; an empty row counts as
    // opaque.
    TColor32 all = 0xFF000000u;
    for (int i = 0; i < N; ++i)
        all &= D[i];
    return all == 0xFF000000u;
}

// One row of source pixels onto one row of destination pixels by the source's settings.
inline void drawRow(const TColor32* S, TColor32* D, int N, TDrawMode Mode, uint32_t Master,
                    TColor32 Key) {
    switch (Mode) {
    case dmOpaque:
        std::memcpy(D, S, size_t(N) * sizeof(TColor32));
        break;
    case dmTransparent:
        // The key is the source's outer colour; only pixels exactly equal to it are skipped.
        for (int i = 0; i < N; ++i)
            if (S[i] != Key) D[i] = S[i];
        break;
    case dmBlend:
    case dmCustom:
        if (Master == 0) break;
        // Short rows skip the opacity scan, since scanning would cost about as much as the blend
        // it allows.
        if (N >= 16 && rowOpaque(D, N)) {
            blendOntoOpaque(S, D, N, Master);
        } else if (Master == 255) {
            for (int i = 0; i < N; ++i) {
                const TColor32 s = S[i];
                const uint32_t a = s >> 24;
                if (a == 0) continue;
                // With full master alpha, a fully opaque source pixel is copied as is and a fully
                // transparent one leaves the destination unchanged.
                D[i] = a == 255 ? s : color32::blend(s, D[i], 255);
            }
        } else if (Master != 0) {
            for (int i = 0; i < N; ++i)
                if (S[i] >> 24) D[i] = color32::blend(S[i], D[i], Master);
        }
        break;
    }
}

} // namespace

void TBitmap32::DrawTo(TBitmap32& Dst, int X, int Y) const {
    if (&Dst == this || Empty() || Dst.Empty()) return;
    const int x0 = std::max(X, 0), y0 = std::max(Y, 0);
    // The source offset is x0 - X: with X = -3, a source 10 wide and a destination 5 wide,
    // destination columns 0..4 take source columns 3..7.
    const int x1 = std::min(X + Width(), Dst.Width()), y1 = std::min(Y + Height(), Dst.Height());
    if (x0 < x1)
        for (int y = y0; y < y1; ++y)
            drawRow(constScanLine(y - Y) + (x0 - X), Dst.ScanLine(y) + x0, x1 - x0, m_drawMode,
                    m_masterAlpha, m_outerColor);
    Dst.Changed();
}

void TBitmap32::DrawTo(TBitmap32& Dst, int DstX1, int DstY1, int DstX2, int DstY2) const {
    const int w = DstX2 - DstX1, h = DstY2 - DstY1;
    // A target rectangle the size of the source takes the unscaled path, which has no row buffer.
    if (w == Width() && h == Height()) return DrawTo(Dst, DstX1, DstY1);
    if (&Dst == this || Empty() || Dst.Empty() || w <= 0 || h <= 0) return;
    const int x0 = std::max(DstX1, 0), y0 = std::max(DstY1, 0);
    const int x1 = std::min(DstX2, Dst.Width()), y1 = std::min(DstY2, Dst.Height());
    if (x0 >= x1) return Dst.Changed();
    std::vector<TColor32> row(size_t(x1 - x0));
    std::vector<int> srcX(size_t(x1 - x0));
    for (int x = x0; x < x1; ++x) // nearest source pixel to the destination pixel's centre
        srcX[size_t(x - x0)] =
            std::min(int((int64_t(x - DstX1) * 2 + 1) * Width() / (int64_t(w) * 2)), Width() - 1);
    for (int y = y0; y < y1; ++y) {
        const int sy =
            std::min(int((int64_t(y - DstY1) * 2 + 1) * Height() / (int64_t(h) * 2)), Height() - 1);
        const TColor32* s = constScanLine(sy);
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = s[srcX[i]];
        drawRow(row.data(), Dst.ScanLine(y) + x0, x1 - x0, m_drawMode, m_masterAlpha, m_outerColor);
    }
    Dst.Changed();
}

bool TBitmap32::LoadFromImage(const QImage& Image) {
    if (Image.isNull()) return false;
    m_image = Image.convertToFormat(QImage::Format_ARGB32);
    // Conversion can leave the pixels shared with Image when it already has this format, so the
    // bitmap takes its own buffer before anything writes to it.
    m_image.detach();
    Changed();
    return true;
}

bool TBitmap32::LoadFromFile(const QString& Path) {
    return LoadFromImage(QImage(Path));
}

TBitmap32* TBitmap32List::Bitmap(int Index) const {
    if (Index < 0 || Index >= Count()) throw std::out_of_range("bitmap list index out of bounds");
    return m_items[size_t(Index)].get();
}

void TBitmap32List::AddFromTable(std::span<const PictureSetup> Table) {
    for (const PictureSetup& p : Table) {
        auto bitmap = std::make_unique<TBitmap32>();
        const QString path = QString::fromUtf8(p.Path);
        if (!bitmap->LoadFromFile(path))
            throw std::runtime_error("cannot read picture " + path.toStdString());
        // A width or height of zero or less in the table accepts any size.
        if ((p.Width > 0 && bitmap->Width() != p.Width) ||
            (p.Height > 0 && bitmap->Height() != p.Height))
            throw std::runtime_error("picture " + path.toStdString() + " is not " +
                                     std::to_string(p.Width) + " by " + std::to_string(p.Height));
        bitmap->SetDrawMode(p.DrawMode);
        bitmap->SetOuterColor(p.OuterColor);
        bitmap->SetMasterAlpha(p.MasterAlpha);
        bitmap->SetWrapMode(p.WrapMode);
        // If a later entry throws, the bitmaps already added stay in the list.
        m_items.push_back(std::move(bitmap));
    }
}
