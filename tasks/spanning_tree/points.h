// The field's points: the point with its sprite, and the owning point list. They know no window:
// the picture list, the view's extent and the drag are given to them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "BlackBox.h"
#include "graphics/bitmap32.h"
#include "graphics/layers.h"
#include "kesta_grid.h"

// The points handed to the solver: entries 1 to 50, as it numbers them.
using TPointArray = BlackBox::TPointPair[BlackBox::MaxPoints + 1];

class TPoint {
public:
    // The cursor point: at (0, 0), picture 0, no picture yet.
    TPoint();
    // A field point: its own copy of picture ImageIndex of Pictures (the window's picture list).
    // Layer is not used.
    TPoint(TBitmapLayer* Layer, int32_t X, int32_t Y, int32_t ImageIndex,
           const TBitmap32List& Pictures);
    virtual ~TPoint();
    TPoint(const TPoint&) = delete;
    TPoint& operator=(const TPoint&) = delete;

    // With a layer the erase block also gets the picture's size, if it has none yet.
    void SetPosition(TBitmapLayer* Layer, int32_t X, int32_t Y);
    // Shows picture Index of Pictures itself (shared, not copied).
    void SetImage(int32_t Index, const TBitmap32List& Pictures);
    void SetVisible(bool Value) { FVisible = Value; }
    // Draws the picture centred on the point by its own draw settings (visible or not).
    void DrawTo(TBitmap32& Bitmap) const;

    int32_t GetX() const { return FX; }
    int32_t GetY() const { return FY; }
    bool GetVisible() const { return FVisible; }
    TBitmap32* GetImage() const { return FImage; }
    TBitmap32* GetBackground() const { return FBackground.get(); }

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
    // The first point whose position, snapped on a view of Width by Height, is P, or -1.
    int32_t IndexAt(TGridNode P, int32_t Width, int32_t Height) const;
    // Two different points snap to one node on that view.
    bool HasDuplicates(int32_t Width, int32_t Height) const;
    // Every visible point but the one being dragged (DragIndex; -1 for none).
    void DrawAll(TBitmap32& Bitmap, int32_t DragIndex) const;
    // Index -1: every point.
    void SetVisible(int32_t Index, bool Visible);
    // The dragged point (DragIndex; -1 for none) goes back to where its drag began.
    void RestoreDragged(int32_t DragIndex, int32_t DragOrigX, int32_t DragOrigY);
    // Points in list order into entries 1.. of the window's point array; the entries behind
    // them keep their values.
    void CopyToForm(TPointArray& Points) const;
    TPoint* GetPoint(int32_t Index) const;
    int32_t Count() const { return int32_t(FItems.size()); }

private:
    std::vector<std::unique_ptr<TPoint>> FItems;
};
