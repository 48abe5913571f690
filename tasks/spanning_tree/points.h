// The field's points: grid snapping, the point with its sprite, and the owning point list.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics.h"

// The node of the 13-pixel grid nearest to a pixel, kept inside the view (its width, height).
int32_t SnapToGridX(int32_t X);
int32_t SnapToGridY(int32_t Y);
// The rule itself, for a view of the given extent (at least 13 pixels).
int32_t SnapToGrid(int32_t V, int32_t Extent);

struct TGridNode {
    int32_t X = 0;
    int32_t Y = 0;
};

class TPoint {
public:
    // The cursor point: at (0, 0), picture 0, no picture yet.
    TPoint();
    // A field point: its own copy of picture ImageIndex of the window's picture list. Layer is
    // not used.
    TPoint(TBitmapLayer* Layer, int32_t X, int32_t Y, int32_t ImageIndex);
    virtual ~TPoint();
    TPoint(const TPoint&) = delete;
    TPoint& operator=(const TPoint&) = delete;

    // With a layer the erase block also gets the picture's size, if it has none yet.
    void SetPosition(TBitmapLayer* Layer, int32_t X, int32_t Y);
    // Shows picture Index of the list itself (shared, not copied).
    void SetImage(int32_t Index);
    void SetVisible(bool Value) { FVisible = Value; }
    // Draws the picture centred on the point by its own draw settings (visible or not).
    void DrawTo(TBitmap32& Bitmap) const;

    int32_t GetX() const { return FX; }
    int32_t GetY() const { return FY; }
    bool GetVisible() const { return FVisible; }
    TBitmap32* GetImage() const { return FImage; }
    TBitmap32* GetBackground() const { return FBackground.get(); }
    int32_t GetImageIndex() const { return FImageIndex; }

private:
    int32_t FX = 0;
    int32_t FY = 0;
    int32_t FImageIndex = 0;
    TBitmap32* FImage = nullptr; // FOwnImage, or a picture of the list
    std::unique_ptr<TBitmap32> FOwnImage;
    std::unique_ptr<TBitmap32> FBackground;
    bool FVisible = true;
};

class TPointsContainer {
public:
    TPointsContainer() = default;
    virtual ~TPointsContainer() = default;
    TPointsContainer(const TPointsContainer&) = delete;
    TPointsContainer& operator=(const TPointsContainer&) = delete;

    void Add(std::unique_ptr<TPoint> Point);
    // Removes and frees the first point at exactly (X, Y).
    void DeleteAt(int32_t X, int32_t Y);
    // The first point whose snapped position is P, or -1.
    int32_t IndexAt(TGridNode P) const;
    // Two different points snap to one node.
    bool HasDuplicates() const;
    // Every visible point but the one being dragged.
    void DrawAll(TBitmap32& Bitmap) const;
    // Index -1: every point.
    void SetVisible(int32_t Index, bool Visible);
    // The dragged point goes back to where its drag began.
    void RestoreDragged();
    // Points in list order into entries 1.. of the window's point array.
    void CopyToForm() const;
    TPoint* GetPoint(int32_t Index) const;
    int32_t Count() const { return int32_t(FItems.size()); }

private:
    std::vector<std::unique_ptr<TPoint>> FItems;
};
