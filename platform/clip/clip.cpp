#include "clip.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include <polyclipping/clipper.hpp>

namespace qorclip {

namespace {

// Finest scale: the lattice's integers and the usual fractions stay exact, and 60,000-unit far
// points still fit. Coarsest: one step of the 16.16 drawing grid, below which results would
// be rounded more coarsely than they are drawn.
constexpr int MaxExponent = 46;
constexpr int MinExponent = 16;
// Clipper's limit is 2^62 - 1; a double strictly below 2^62 rounds to at most that.
const double RangeLimit = std::ldexp(1.0, 62);

bool countsAsContour(const TContour& C) {
    return C.size() >= 3;
}

// The largest magnitude of M and the coordinates of the contours that take part.
double maxAbsOf(const TContour& C, double M) {
    if (!countsAsContour(C)) return M;
    for (const TVertex& V : C) {
        // NaN compares false everywhere: keep it so that the range test refuses it.
        const double Ax = std::fabs(V.X), Ay = std::fabs(V.Y);
        if (!(Ax <= M)) M = Ax;
        if (!(Ay <= M)) M = Ay;
    }
    return M;
}

double maxAbsOf(const std::vector<TContour>& Contours, double M) {
    for (const TContour& C : Contours)
        M = maxAbsOf(C, M);
    return M;
}

// Scaling by a power of two is exact, so a multiplication serves as well as ldexp.
ClipperLib::Path toPath(const TContour& C, double Scale) {
    ClipperLib::Path Path;
    Path.reserve(C.size());
    for (const TVertex& V : C)
        Path.emplace_back(static_cast<ClipperLib::cInt>(std::nearbyint(V.X * Scale)),
                          static_cast<ClipperLib::cInt>(std::nearbyint(V.Y * Scale)));
    return Path;
}

ClipperLib::Paths toPaths(const TClipPolygon& P, double Scale) {
    ClipperLib::Paths Out;
    Out.reserve(P.Contours.size());
    for (const TContour& C : P.Contours)
        if (countsAsContour(C)) Out.push_back(toPath(C, Scale));
    return Out;
}

bool clipTypeOf(TClipOp Op, ClipperLib::ClipType& Type) {
    switch (Op) {
    case OpDifference:
        Type = ClipperLib::ctDifference;
        return true;
    case OpIntersection:
        Type = ClipperLib::ctIntersection;
        return true;
    case OpXor:
        Type = ClipperLib::ctXor;
        return true;
    case OpUnion:
        Type = ClipperLib::ctUnion;
        return true;
    default:
        return false;
    }
}

} // namespace

int ScaleExponentFor(double MaxAbs) {
    if (!std::isfinite(MaxAbs)) throw std::runtime_error("clip: coordinate is not finite");
    for (int K = MaxExponent; K >= MinExponent; --K)
        if (std::ldexp(std::fabs(MaxAbs), K) < RangeLimit) return K;
    throw std::runtime_error("clip: coordinate out of range");
}

namespace {

// Runs the prepared clipper and reads its tree: every contour is followed by the holes inside
// it (depth first).
// Clipper answers "failed" when it was given no edge at all; that result is simply empty.
void execute(ClipperLib::Clipper& C, bool AnyEdges, ClipperLib::ClipType Type,
             ClipperLib::PolyFillType SubjectFill, ClipperLib::PolyFillType ClipFill, int K,
             TClipPolygon& Result) {
    TClipPolygon Out;
    if (!AnyEdges) {
        Result = std::move(Out);
        return;
    }
    const double Unscale = std::ldexp(1.0, -K);
    try {
        ClipperLib::PolyTree Tree;
        if (!C.Execute(Type, Tree, SubjectFill, ClipFill))
            throw std::runtime_error("clip: operation failed");
        for (const ClipperLib::PolyNode* N = Tree.GetFirst(); N; N = N->GetNext()) {
            if (N->IsOpen() || N->Contour.size() < 3) continue;
            TContour& Contour = Out.Contours.emplace_back();
            Contour.reserve(N->Contour.size());
            for (const ClipperLib::IntPoint& P : N->Contour)
                Contour.push_back(
                    {static_cast<double>(P.X) * Unscale, static_cast<double>(P.Y) * Unscale});
            Out.Holes.push_back(N->IsHole() ? 1 : 0);
        }
    } catch (const ClipperLib::clipperException& E) {
        throw std::runtime_error(std::string("clip: ") + E.what());
    }
    Result = std::move(Out);
}

} // namespace

void ClipPolygons(TClipOp Op, const TClipPolygon& Subject, const TClipPolygon& Clip,
                  TClipPolygon& Result) {
    ClipperLib::ClipType Type;
    if (!clipTypeOf(Op, Type)) throw std::runtime_error("clip: unknown operation");
    const int K = ScaleExponentFor(maxAbsOf(Clip.Contours, maxAbsOf(Subject.Contours, 0.0)));
    ClipperLib::Clipper C;
    bool AnyEdges = false;
    try {
        // AddPaths skips degenerate contours itself (fewer than three distinct vertices,
        // all collinear), which is what "contributes nothing" asks.
        AnyEdges |= C.AddPaths(toPaths(Subject, std::ldexp(1.0, K)), ClipperLib::ptSubject, true);
        AnyEdges |= C.AddPaths(toPaths(Clip, std::ldexp(1.0, K)), ClipperLib::ptClip, true);
    } catch (const ClipperLib::clipperException& E) {
        throw std::runtime_error(std::string("clip: ") + E.what());
    }
    execute(C, AnyEdges, Type, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd, K, Result);
}

void SubtractSimpleContours(const TClipPolygon& Subject, const std::vector<TContour>& Clips,
                            TClipPolygon& Result) {
    const int K = ScaleExponentFor(maxAbsOf(Clips, maxAbsOf(Subject.Contours, 0.0)));
    ClipperLib::Clipper C;
    bool AnyEdges = false;
    try {
        AnyEdges |= C.AddPaths(toPaths(Subject, std::ldexp(1.0, K)), ClipperLib::ptSubject, true);
        // Simple contours all turned one way: the non-zero rule then fills their union.
        for (const TContour& Contour : Clips) {
            if (!countsAsContour(Contour)) continue;
            ClipperLib::Path Path = toPath(Contour, std::ldexp(1.0, K));
            if (!ClipperLib::Orientation(Path)) ClipperLib::ReversePath(Path);
            AnyEdges |= C.AddPath(Path, ClipperLib::ptClip, true);
        }
    } catch (const ClipperLib::clipperException& E) {
        throw std::runtime_error(std::string("clip: ") + E.what());
    }
    execute(C, AnyEdges, ClipperLib::ctDifference, ClipperLib::pftEvenOdd, ClipperLib::pftNonZero,
            K, Result);
}

void UnitePolygons(const std::vector<TClipPolygonRef>& Polygons, TClipPolygon& Result) {
    double M = 0.0;
    for (const TClipPolygonRef& P : Polygons)
        for (const TContour& Contour : *P.Contours)
            if (countsAsContour(Contour))
                for (const TVertex& V : Contour) {
                    const double Ax = std::fabs(V.X), Ay = std::fabs(V.Y);
                    if (!(Ax <= M)) M = Ax;
                    if (!(Ay <= M)) M = Ay;
                }
    const int K = ScaleExponentFor(M);
    ClipperLib::Clipper C;
    bool AnyEdges = false;
    try {
        // Filled contours turned one way and holes the other: each polygon then winds once
        // over its own area and not at all elsewhere, so the non-zero rule fills the union.
        for (const TClipPolygonRef& P : Polygons) {
            const std::vector<TContour>& Contours = *P.Contours;
            for (size_t I = 0; I < Contours.size(); ++I) {
                if (!countsAsContour(Contours[I])) continue;
                ClipperLib::Path Path = toPath(Contours[I], std::ldexp(1.0, K));
                const bool Hole = I < P.Holes->size() && (*P.Holes)[I] != 0;
                if (ClipperLib::Orientation(Path) == Hole) ClipperLib::ReversePath(Path);
                AnyEdges |= C.AddPath(Path, ClipperLib::ptSubject, true);
            }
        }
    } catch (const ClipperLib::clipperException& E) {
        throw std::runtime_error(std::string("clip: ") + E.what());
    }
    execute(C, AnyEdges, ClipperLib::ctUnion, ClipperLib::pftNonZero, ClipperLib::pftNonZero, K,
            Result);
}

} // namespace qorclip
