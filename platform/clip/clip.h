// Polygon clipping on Clipper: difference, intersection, exclusive-or and union of polygons
// with holes, in double coordinates.
#pragma once

#include <cstdint>
#include <vector>

namespace qorclip {

// Two doubles, X first: the layout of a contour vertex everywhere in the lighting task.
struct TVertex {
    double X = 0;
    double Y = 0;
    bool operator==(const TVertex&) const = default;
};

using TContour = std::vector<TVertex>;

// Contours with one hole flag each (0 filled, 1 hole), as the clipper takes and gives them.
struct TClipPolygon {
    std::vector<TContour> Contours;
    std::vector<int32_t> Holes;
};

// The operation codes of the clip call, by value.
enum TClipOp : uint8_t { OpDifference = 0, OpIntersection = 1, OpXor = 2, OpUnion = 3 };

// Result = Subject op Clip. Both inputs are read by the even-odd rule; their hole flags are
// ignored and contours of fewer than three vertices add nothing. The result holds
// non-overlapping contours, every hole flagged 1 and listed after the contour around it.
// Throws std::runtime_error, leaving Result untouched, for an unknown operation or for a
// coordinate that cannot be scaled into the clipper's integer range.
void ClipPolygons(TClipOp Op, const TClipPolygon& Subject, const TClipPolygon& Clip,
                  TClipPolygon& Result);

// Result = Subject minus the union of Clips, in one pass. Subject is read as above; each clip
// contour must be simple (it does not cross or touch itself), and any orientation will do.
// Fails like ClipPolygons.
void SubtractSimpleContours(const TClipPolygon& Subject, const std::vector<TContour>& Clips,
                            TClipPolygon& Result);

// A polygon by reference: contours and their hole flags, kept by the caller.
struct TClipPolygonRef {
    const std::vector<TContour>* Contours;
    const std::vector<int32_t>* Holes;
};

// Result = the union of all Polygons, in one pass. Each polygon must be in the form that
// ClipPolygons gives: contours that do not cross each other or themselves, every hole flagged
// (non-zero) and lying inside a filled contour. The flags, not the orientation, say which is
// which; contours of fewer than three vertices add nothing. Fails like ClipPolygons.
void UnitePolygons(const std::vector<TClipPolygonRef>& Polygons, TClipPolygon& Result);

// The binary exponent that ClipPolygons uses for coordinates of at most MaxAbs in magnitude;
// throws std::runtime_error when no allowed scale fits (or MaxAbs is not finite).
int ScaleExponentFor(double MaxAbs);

} // namespace qorclip
