// The lit layer, repainted by the changed region only.
//
// The lit layer is what clearing it and filling every lit region, one after another, with the
// lit picture gives: a pixel that k regions cover holds the lit picture's pixel blended k times
// over transparent. That depends on k alone, so the canvas keeps k for every pixel and, when a
// region comes or goes, recomputes only the pixels that region covers.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "graphics/bitmap32.h"
#include "graphics/polygon32.h"
#include "graphics/transform.h"

class TLitCanvas {
public:
    // Paints onto Target with Pattern (tiled from the target's origin, blended by its alpha
    // and master alpha), each region drawn through Transformation. None of them is owned;
    // all must outlive the canvas. The target is cleared to 0.
    TLitCanvas(TBitmap32& Target, const TBitmap32& Pattern,
               const TAffineTransformation& Transformation);
    TLitCanvas(const TLitCanvas&) = delete;
    TLitCanvas& operator=(const TLitCanvas&) = delete;

    // Paints Region (not antialiased, as the lit regions are; its pixels as a fill takes them)
    // under Key, which is typically the light; a region already painted under Key goes first.
    void Add(const void* Key, const TPolygon32& Region);
    // Paints every region as Add would, one after another, but each covered pixel once: many
    // regions cost their spans and the pixels they touch, not one blend per region and pixel.
    void AddAll(const std::vector<std::pair<const void*, const TPolygon32*>>& Regions);
    // Takes the region of Key off; nothing happens for a key without one.
    void Remove(const void* Key);
    bool Contains(const void* Key) const { return FRegions.count(Key) != 0; }
    int RegionCount() const { return int(FRegions.size()); }
    // No region: the target cleared to 0. Also after the target's size changed.
    void Clear();

    // How many regions cover pixel (X, Y) of the target.
    uint32_t CoverCount(int X, int Y) const { return FCounts[size_t(Y) * size_t(FWidth) + X]; }
    // The pixel that k fills give, for pattern pixel Src and master alpha Master.
    static TColor32 PixelAfter(TColor32 Src, uint32_t Master, uint32_t K);

private:
    void resetIfResized();
    TColor32 patternAt(int X, int Y) const;
    void paintSpan(const TPixelSpan& S, int Delta);

    TBitmap32& FTarget;
    const TBitmap32& FPattern;
    const TAffineTransformation& FTransformation;
    int FWidth = 0;
    int FHeight = 0;
    std::vector<uint32_t> FCounts;
    std::unordered_map<const void*, std::vector<TPixelSpan>> FRegions;
};
