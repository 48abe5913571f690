// Read-only view of a plan's cell map: one pixel a cell, 32-bit ARGB.
#pragma once

#include <cstdint>

#include <QImage>

#include "graphics/bitmap32.h"

class CellMap {
public:
    virtual ~CellMap() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Clipped read: a cell beyond the map's edge reads as the outside colour.
    virtual uint32_t PixelS(int X, int Y) const = 0;
};

// A cell map held in a QImage (converted to non-premultiplied ARGB32, so pixels read back
// exactly as stored).
class ImageCellMap : public CellMap {
public:
    explicit ImageCellMap(const QImage& Image, uint32_t OuterColor = 0xFFFFFFFFu);

    int Width() const override { return FImage.width(); }
    int Height() const override { return FImage.height(); }
    uint32_t PixelS(int X, int Y) const override;

    uint32_t OuterColor() const { return FOuterColor; }
    void SetOuterColor(uint32_t Color) { FOuterColor = Color; }
    const QImage& Image() const { return FImage; }

private:
    QImage FImage;
    uint32_t FOuterColor;
};

// The platform bitmap as a cell map: its clipped read, so cells beyond the edge read as the
// bitmap's OuterColor. Not owned.
class Bitmap32CellMap : public CellMap {
public:
    explicit Bitmap32CellMap(const TBitmap32& Bitmap) : FBitmap(Bitmap) {}
    int Width() const override { return FBitmap.Width(); }
    int Height() const override { return FBitmap.Height(); }
    uint32_t PixelS(int X, int Y) const override { return FBitmap.PixelS(X, Y); }

private:
    const TBitmap32& FBitmap;
};
