// Polygon rasteriser stand-in: lines of 16.16 fixed-point points.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "color32.h"
#include "fixed.h"
#include "transform.h"

class TBitmap32;

enum TPolyFillMode { pfAlternate, pfWinding }; // even-odd, non-zero

// Values of AntialiasMode (32, 16, 8, 4 or 2 sub-scanlines a pixel, or none). They are kept
// for callers; antialiased polygons are drawn here with exact area coverage whatever the mode.
enum TAntialiasMode : int { am32times = 0, am16times, am8times, am4times, am2times, amNone };

// Pattern for filling: a bitmap tiled from the target's origin, so pixel (x, y) of the target
// takes pattern pixel (x mod w, y mod h); blended by its alpha, its master alpha and coverage.
class TBitmapPolygonFiller {
public:
    TBitmap32* Pattern = nullptr; // not owned
};

// What a pattern fill makes of one destination pixel: pattern pixel Src put onto Dst with
// Weight (the coverage times the pattern's master alpha, 0..255).
inline TColor32 PatternFillPixel(TColor32 Src, TColor32 Dst, uint32_t Weight) {
    return Weight == 255 && (Src >> 24) == 255 ? Src : color32::blend(Src, Dst, Weight);
}

// Pixels X0 .. X1 - 1 of row Y.
struct TPixelSpan {
    int Y = 0;
    int X0 = 0;
    int X1 = 0;
    bool operator==(const TPixelSpan&) const = default;
};

class TPolygon32 {
public:
    TPolygon32() { Points.emplace_back(); } // a new polygon holds one empty line

    void NewLine() { Points.emplace_back(); }
    void Add(const TFixedPoint& P) { Points.back().push_back(P); }
    void Clear() {
        Points.clear();
        Points.emplace_back();
    }

    // Every line forward and then backward as closed lines (a closed line gives two lines, an
    // open one a single line there and back). Takes over the antialiasing and fill settings.
    std::unique_ptr<TPolygon32> Outline() const;
    // Every line offset along its edge normals by Delta (16.16; positive to the right of the
    // direction of travel on screen, y pointing down), treated as closed: mitred where it turns
    // gently (EdgeSharpness 0..1 allows sharper mitres), bevelled where it turns back. Used on
    // outlines, it gives bands of Delta to each side of every edge. Takes over the settings.
    std::unique_ptr<TPolygon32> Grow(TFixed Delta, float EdgeSharpness = 0) const;

    // Fill in FillColor, then the edges in OutlineColor.
    void Draw(TBitmap32& Bitmap, TColor32 OutlineColor, TColor32 FillColor,
              const TAffineTransformation* Transformation = nullptr) const;
    void DrawFill(TBitmap32& Bitmap, TColor32 Color,
                  const TAffineTransformation* Transformation = nullptr) const;
    void DrawFill(TBitmap32& Bitmap, const TBitmapPolygonFiller& Filler,
                  const TAffineTransformation* Transformation = nullptr) const;
    // The pixels that DrawFill changes on a Width by Height bitmap (for an antialiased polygon,
    // those of any coverage), row by row from the top, left to right; no pixel twice.
    std::vector<TPixelSpan>
    CoveredSpans(int Width, int Height,
                 const TAffineTransformation* Transformation = nullptr) const;
    // The lines, one pixel wide; a closed line includes its closing edge. Each edge is blended
    // on its own, so edges drawn twice (there and back) add up.
    void DrawEdge(TBitmap32& Bitmap, TColor32 Color,
                  const TAffineTransformation* Transformation = nullptr) const;

    bool Closed = true;
    bool Antialiased = false;
    int AntialiasMode = am8times; // 0 is the finest
    TPolyFillMode FillMode = pfAlternate;
    std::vector<std::vector<TFixedPoint>> Points;

private:
    std::unique_ptr<TPolygon32> derivedPolygon() const;
};

// A band along the lines of a polygon: their outline (each line there and back) grown by Delta
// (16.16) with EdgeSharpness, so that it reaches Delta to each side of every edge. The band is
// always antialiased.
struct TBandStyle {
    TFixed Delta = 0;
    float EdgeSharpness = 0;
    TPolyFillMode FillMode = pfAlternate;
    int AntialiasMode = am32times;
};

// The band's polygon; Lines is only read.
std::unique_ptr<TPolygon32> GrowBand(const TPolygon32& Lines, const TBandStyle& Style);
// Draws the band: filled in FillColor, then its edges in OutlineColor, through Transformation
// when one is given.
void DrawBand(TBitmap32& Bitmap, const TPolygon32& Lines, const TBandStyle& Style,
              TColor32 OutlineColor, TColor32 FillColor,
              const TAffineTransformation* Transformation = nullptr);
