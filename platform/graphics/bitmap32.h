// 32-bit ARGB bitmaps and numbered picture lists, on QImage (Format_ARGB32, straight alpha).
#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "color32.h"

// How a bitmap draws itself onto another one.
enum TDrawMode {
    dmOpaque,      // every pixel copied as it is
    dmBlend,       // mixed by the pixel's alpha times MasterAlpha
    dmTransparent, // pixels equal to OuterColor left out, all others copied as they are
    dmCustom       // drawn like dmBlend
};

// Kept for pictures that carry it; nothing here samples outside a bitmap.
enum TWrapMode { wmClamp, wmRepeat, wmMirror };

enum TResamplerKind { rkNearest };

class TBitmap32 {
public:
    TBitmap32() = default;
    TBitmap32(int Width, int Height);
    TBitmap32(const TBitmap32&) = delete;
    TBitmap32& operator=(const TBitmap32&) = delete;

    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    bool Empty() const { return m_image.isNull(); }
    // New size; every pixel becomes 0 (fully transparent black). Reports a change.
    void SetSize(int Width, int Height);
    void Clear(TColor32 Color = 0xFF000000);

    // Direct access: no blending, no bounds check beyond an assertion.
    TColor32 Pixel(int X, int Y) const { return constScanLine(Y)[X]; }
    void SetPixel(int X, int Y, TColor32 Color) { ScanLine(Y)[X] = Color; }
    // Clipped access: reads outside give OuterColor, writes outside do nothing.
    TColor32 PixelS(int X, int Y) const;
    void SetPixelS(int X, int Y, TColor32 Color);
    TColor32* ScanLine(int Y) { return reinterpret_cast<TColor32*>(m_image.scanLine(Y)); }
    const TColor32* constScanLine(int Y) const {
        return reinterpret_cast<const TColor32*>(m_image.constScanLine(Y));
    }

    TDrawMode DrawMode() const { return m_drawMode; }
    void SetDrawMode(TDrawMode Mode);
    uint8_t MasterAlpha() const { return m_masterAlpha; }
    void SetMasterAlpha(uint8_t Alpha);
    // Colour read outside the bitmap, and the key colour of dmTransparent.
    TColor32 OuterColor() const { return m_outerColor; }
    void SetOuterColor(TColor32 Color);
    TWrapMode WrapMode() const { return m_wrapMode; }
    void SetWrapMode(TWrapMode Mode) { m_wrapMode = Mode; }
    TResamplerKind Resampler() const { return m_resampler; }
    void SetResampler(TResamplerKind Kind) { m_resampler = Kind; }

    // Pixels and draw settings (not the change handler). Reports a change.
    void Assign(const TBitmap32& Source);
    // Draws this bitmap into Dst with its top-left corner at (X, Y) by this bitmap's draw
    // settings; clipped to Dst. Reports a change of Dst.
    void DrawTo(TBitmap32& Dst, int X, int Y) const;
    // Same, stretched (nearest neighbour) into the rectangle [DstX1,DstX2) x [DstY1,DstY2).
    void DrawTo(TBitmap32& Dst, int DstX1, int DstY1, int DstX2, int DstY2) const;

    // While an update is open, Changed() stays silent; EndUpdate does not report by itself.
    void BeginUpdate() { ++m_updateCount; }
    void EndUpdate() {
        if (m_updateCount > 0) --m_updateCount;
    }
    bool Updating() const { return m_updateCount > 0; }
    void Changed();
    std::function<void()> OnChange;

    // Qt side. The image is Format_ARGB32; a copy made of it shares pixels until written.
    const QImage& Image() const { return m_image; }
    bool LoadFromImage(const QImage& Image); // converted to ARGB32; false for a null image
    bool LoadFromFile(const QString& Path);  // also ":/..." resources

private:
    QImage m_image;
    TDrawMode m_drawMode = dmOpaque;
    uint8_t m_masterAlpha = 255;
    TColor32 m_outerColor = 0;
    TWrapMode m_wrapMode = wmClamp;
    TResamplerKind m_resampler = rkNearest;
    int m_updateCount = 0;
};

// One picture of a table for TBitmap32List::AddFromTable: where it is stored, the size it must
// have (0: any) and how it draws itself.
struct PictureSetup {
    const char* Path = ""; // file or ":/" resource
    int Width = 0;
    int Height = 0;
    TDrawMode DrawMode = dmOpaque;
    TColor32 OuterColor = 0; // the key colour of dmTransparent
    TWrapMode WrapMode = wmClamp;
    uint8_t MasterAlpha = 255;
};

// Numbered pictures with their draw settings; owns them and hands out plain pointers.
class TBitmap32List {
public:
    int Count() const { return int(m_items.size()); }
    // Throws std::out_of_range for an index outside 0..Count-1.
    TBitmap32* Bitmap(int Index) const;
    // Appends the pictures of a table in its order (so a table row's index is the picture's
    // number in an empty list). Throws std::runtime_error for a picture that cannot be read or
    // has another size than its row says; the pictures before it stay in the list.
    void AddFromTable(std::span<const PictureSetup> Table);

private:
    std::vector<std::unique_ptr<TBitmap32>> m_items;
};
