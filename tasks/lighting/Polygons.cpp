#include "Polygons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

// ---------------------------------------------------------------------------------------------
// TPolygon

TPolygon::TPolygon() : FContours(1), FHoles(1, 0) {}

TPolygon::~TPolygon() {
    Clear();
}

void TPolygon::Clear() {
    FContours.clear();
    FHoles.clear();
    FPolygon32.reset();
}

void TPolygon::AddPoint(long double X, long double Y) {
    if (FContours.empty()) {
        FContours.emplace_back();
        FHoles.push_back(0);
    }
    FContours.front().push_back({static_cast<double>(X), static_cast<double>(Y)});
    FPolygon32.reset();
}

void TPolygon::ToClipPolygon(qorclip::TClipPolygon& P) const {
    P.Contours = FContours;
    P.Holes = FHoles;
}

void TPolygon::Clip(TClipOp Op, const TPolygon* Other) {
    if (!Other) return;
    qorclip::TClipPolygon Subject, ClipBy, Result;
    ToClipPolygon(Subject);
    Other->ToClipPolygon(ClipBy);
    qorclip::ClipPolygons(Op, Subject, ClipBy, Result); // throws before anything here changes
    Clear();
    FContours = std::move(Result.Contours);
    FHoles = std::move(Result.Holes);
}

void TPolygon::UniteWith(const std::vector<const TPolygon*>& Others) {
    std::vector<qorclip::TClipPolygonRef> Refs;
    Refs.reserve(Others.size() + 1);
    Refs.push_back({&FContours, &FHoles});
    for (const TPolygon* P : Others)
        if (P) Refs.push_back({&P->FContours, &P->FHoles});
    qorclip::TClipPolygon Result;
    qorclip::UnitePolygons(Refs, Result); // throws before anything here changes
    Clear();
    FContours = std::move(Result.Contours);
    FHoles = std::move(Result.Holes);
}

long double TPolygon::ContourArea(int I) const {
    const TContour& C = FContours.at(static_cast<size_t>(I));
    const size_t N = C.size();
    if (N < 3) return 0;
    long double Sum = 0;
    for (size_t J = 0; J < N; ++J) {
        const size_t K = J + 1 == N ? 0 : J + 1;
        Sum += (static_cast<long double>(C[J].X) - C[K].X) *
               (static_cast<long double>(C[J].Y) + C[K].Y) / 2;
    }
    return std::fabs(Sum);
}

long double TPolygon::Area() const {
    long double Sum = 0;
    for (size_t I = 0; I < FContours.size(); ++I) {
        const long double A = ContourArea(static_cast<int>(I));
        Sum += FHoles[I] == 0 ? A : -A;
    }
    return std::fabs(Sum);
}

void TPolygon::DropContoursBelow(long double MinArea) {
    size_t Kept = 0;
    for (size_t I = 0; I < FContours.size(); ++I) {
        if (ContourArea(static_cast<int>(I)) < MinArea) continue;
        if (Kept != I) {
            FContours[Kept] = std::move(FContours[I]);
            FHoles[Kept] = FHoles[I];
        }
        ++Kept;
    }
    if (Kept == FContours.size()) return;
    FContours.resize(Kept);
    FHoles.resize(Kept);
    FPolygon32.reset();
}

TPolygon32* TPolygon::GetPolygon32() const {
    if (FPolygon32) return FPolygon32.get();
    auto P = std::make_unique<TPolygon32>();
    P->Closed = true;
    for (const TContour& C : FContours) {
        P->NewLine();
        for (const TVertex& V : C)
            P->Add(TFixedPoint{FixedTiesToEven(V.X), FixedTiesToEven(V.Y)});
    }
    FPolygon32 = std::move(P);
    return FPolygon32.get();
}

int TPolygon::VertexCount() const {
    return FContours.empty() ? 0 : static_cast<int>(FContours.front().size());
}

long double TPolygon::GetX(int I) const {
    return FContours.at(0).at(static_cast<size_t>(I)).X;
}

long double TPolygon::GetY(int I) const {
    return FContours.at(0).at(static_cast<size_t>(I)).Y;
}

// ---------------------------------------------------------------------------------------------
// Field size

namespace {
int32_t GFieldWidth = 0;
int32_t GFieldHeight = 0;
} // namespace

void SetFieldSize(int32_t W, int32_t H) {
    GFieldWidth = W;
    GFieldHeight = H;
}

int32_t FieldWidth() {
    return GFieldWidth;
}
int32_t FieldHeight() {
    return GFieldHeight;
}

// ---------------------------------------------------------------------------------------------
// Walls

namespace {

std::unique_ptr<TPolygon> cellRectangle(int X, int Y, int X2) {
    auto R = std::make_unique<TPolygon>();
    R->AddPoint(X, Y);
    R->AddPoint(X2, Y);
    R->AddPoint(X2, Y + 1);
    R->AddPoint(X, Y + 1);
    return R;
}

struct TCorner {
    int32_t X;
    int32_t Y;
    int32_t DX;
    int32_t DY;
    bool Visited;
};

} // namespace

TPolygonList DecomposeWalls(const CellMap& Map, int32_t& WallCount) {
    const int W = Map.Width(), H = Map.Height();
    TPolygonList List;
    // Cells taken into a run are marked here, not painted into the map, so a floor cell of any
    // colour stays floor.
    std::vector<char> Taken(static_cast<size_t>(std::max(W, 0)) * std::max(H, 0), 0);
    auto taken = [&](int X, int Y) -> char& { return Taken[static_cast<size_t>(Y) * W + X]; };
    auto wall = [&](int X, int Y) { return Map.PixelS(X, Y) == WallColor; };

    int32_t Count = 0;
    for (int X = 0; X < W; ++X) {
        for (int Y = 0; Y < H; ++Y) {
            if (!wall(X, Y)) continue;
            ++Count;
            if (taken(X, Y)) continue;
            int X2 = X + 1;
            while (X2 < W && wall(X2, Y))
                taken(X2++, Y) = 1;
            List.push_back(cellRectangle(X, Y, X2));
        }
    }
    WallCount = Count;
    return List;
}

TPolygonList TraceWallOutlines(const CellMap& Map) {
    const int W = Map.Width(), H = Map.Height();
    auto wall = [&](int X, int Y) { return Map.PixelS(X, Y) == WallColor ? 1 : 0; };

    std::vector<TCorner> Corners;
    for (int X = 0; X <= W; ++X) {
        for (int Y = 0; Y <= H; ++Y) {
            const int C00 = wall(X - 1, Y - 1), C01 = wall(X - 1, Y), C10 = wall(X, Y - 1),
                      C11 = wall(X, Y);
            const int N = C00 + C01 + C10 + C11;
            if (N != 1 && N != 3) continue;
            if (Corners.size() >= static_cast<size_t>(MaxWallCorners))
                throw std::runtime_error("wall outlines: more than " +
                                         std::to_string(MaxWallCorners) + " corners");
            // The odd cell is the lone wall (count 1) or the lone floor (count 3).
            const int Odd = N == 1 ? 1 : 0;
            TCorner R{X, Y, 0, 0, false};
            if (C00 == Odd)
                R.DX = -1, R.DY = -1;
            else if (C01 == Odd)
                R.DX = -1, R.DY = +1;
            else if (C10 == Odd)
                R.DX = +1, R.DY = -1;
            else
                R.DX = +1, R.DY = +1;
            Corners.push_back(R);
        }
    }

    TPolygonList List;
    for (size_t Start = 0; Start < Corners.size(); ++Start) {
        if (Corners[Start].Visited) continue;
        TPolygon& Outline = *List.emplace_back(std::make_unique<TPolygon>());
        int DirX = Corners[Start].DX, DirY = 0;
        size_t Cur = Start;
        while (!Corners[Cur].Visited) {
            TCorner& C = Corners[Cur];
            Outline.AddPoint(C.X, C.Y);
            C.Visited = true;
            // Nearest corner on the ray; the first found wins among equals.
            int64_t Best = 1000000;
            size_t BestIndex = Corners.size();
            for (size_t I = 0; I < Corners.size(); ++I) {
                const int64_t DDX = Corners[I].X - C.X, DDY = Corners[I].Y - C.Y;
                if (DirX * DDY != DirY * DDX || DirX * DDX < 0 || DirY * DDY < 0) continue;
                if (DDX == 0 && DDY == 0) continue;
                const int64_t Dist = std::abs(DDX) + std::abs(DDY);
                if (Dist < Best) {
                    Best = Dist;
                    BestIndex = I;
                }
            }
            if (BestIndex == Corners.size()) throw std::runtime_error("err #21");
            if (DirX != 0) {
                DirX = 0;
                DirY = Corners[BestIndex].DY;
            } else {
                DirX = Corners[BestIndex].DX;
                DirY = 0;
            }
            Cur = BestIndex;
        }
    }
    return List;
}

TPolygonList DecomposeWalls(const TBitmap32& Map, int32_t& WallCount) {
    return DecomposeWalls(Bitmap32CellMap(Map), WallCount);
}

TPolygonList TraceWallOutlines(const TBitmap32& Map) {
    return TraceWallOutlines(Bitmap32CellMap(Map));
}

// ---------------------------------------------------------------------------------------------
// Vectors

long double VectorLength(long double A, long double B) {
    return std::sqrt(A * A + B * B);
}

// ---------------------------------------------------------------------------------------------
// Lit region

namespace {

struct TTangent {
    int32_t Index;
    long double X, Y;
    long double NextX, NextY;
    long double PrevX, PrevY;
};

// How an obstacle's shadow is made: its two tangent vertices A and B (indices into contour
// 0), the walk direction from A, and whether the light lies on the line through A and B.
struct TShadowPlan {
    int A, B, Step;
    bool OnLine;
};

// Which tangent vertices bound the shadow; failing here means the obstacle has no proper shadow.
TShadowPlan planShadow(long double Lx, long double Ly, const TVertex* V, int N) {
    std::array<TTangent, MaxTangents> Table;
    int K = 0;
    for (int J = 0; J < N; ++J) {
        const int Prev = J == 0 ? N - 1 : J - 1;
        const int Next = J == N - 1 ? 0 : J + 1;
        const long double Px = V[J].X, Py = V[J].Y;
        const long double NextX = V[Next].X - Px, NextY = V[Next].Y - Py;
        const long double PrevX = V[Prev].X - Px, PrevY = V[Prev].Y - Py;
        const long double Rx = Px - Lx, Ry = Py - Ly;
        const long double C0 = Cross(Rx, Ry, PrevX, PrevY);
        const long double C1 = Cross(Rx, Ry, NextX, NextY);
        const bool Tangent = C0 * C1 > 0 || ((C0 == 0) != (C1 == 0));
        if (!Tangent) continue;
        if (K == MaxTangents)
            throw std::runtime_error("lit region: more than " + std::to_string(MaxTangents) +
                                     " tangent vertices");
        Table[K++] = TTangent{J, Px, Py, NextX, NextY, PrevX, PrevY};
    }

    auto compare = [&](const TTangent& U, const TTangent& W) {
        return CompareAngle(U.X - Lx, U.Y - Ly, W.X - Lx, W.Y - Ly);
    };
    for (int A = 0; A < K; ++A)
        for (int B = A + 1; B < K; ++B)
            if (compare(Table[A], Table[B]) == 1) std::swap(Table[A], Table[B]);

    // Merge equal directions into the nearer vertex. Kept entries are compacted in place; the
    // write index never passes the sorted entries still to be read.
    int Kept = K > 0 ? 1 : 0;
    for (int T = 1; T < K; ++T) {
        if (compare(Table[T], Table[T - 1]) != 0) {
            Table[Kept++] = Table[T];
        } else {
            const TTangent& Earlier = Table[T - 1];
            const TTangent& Later = Table[T];
            const bool LaterNearer = VectorLength(Later.X - Lx, Later.Y - Ly) <
                                     VectorLength(Earlier.X - Lx, Earlier.Y - Ly);
            Table[Kept - 1] = LaterNearer ? Later : Earlier;
        }
    }
    if (Kept < 2) throw std::runtime_error("Error #22: pc = " + std::to_string(Kept));
    if (Kept > 2) throw std::runtime_error("Error #24: pc = " + std::to_string(Kept));

    const TTangent& A = Table[0];
    const TTangent& B = Table[1];
    const long double ProjPrev =
        Dot(Lx - A.X, Ly - A.Y, A.PrevX, A.PrevY) / VectorLength(A.PrevX, A.PrevY);
    const long double ProjNext =
        Dot(Lx - A.X, Ly - A.Y, A.NextX, A.NextY) / VectorLength(A.NextX, A.NextY);
    return TShadowPlan{A.Index, B.Index, ProjPrev < ProjNext ? 1 : -1,
                       Cross(A.X - Lx, A.Y - Ly, B.X - Lx, B.Y - Ly) == 0};
}

struct TSegment {
    long double AX, AY, BX, BY;
};

// Appends the shadow's vertices to S, each rounded to a double as a polygon stores it; FarEdges
// (if given) receives the edges that cut the shadow off at its far end, which must lie beyond
// the field for the shadow to hide everything behind the obstacle.
void buildShadow(long double Lx, long double Ly, const TVertex* V, int N, const TShadowPlan& Plan,
                 TContour& S, std::vector<TSegment>* FarEdges) {
    auto add = [&](long double X, long double Y) {
        S.push_back({static_cast<double>(X), static_cast<double>(Y)});
    };
    auto farX = [&](long double X) { return Lx + 1000 * (X - Lx); };
    auto farY = [&](long double Y) { return Ly + 1000 * (Y - Ly); };
    auto advance = [&](int I, int By) { return ((I + By) % N + N) % N; };
    if (!Plan.OnLine) {
        for (int I = Plan.A;; I = advance(I, Plan.Step)) {
            add(V[I].X, V[I].Y);
            if (I == Plan.B) break;
        }
        const long double AX = V[Plan.A].X, AY = V[Plan.A].Y, BX = V[Plan.B].X, BY = V[Plan.B].Y;
        add(farX(BX), farY(BY));
        add(farX(AX), farY(AY));
        if (FarEdges) FarEdges->push_back({farX(BX), farY(BY), farX(AX), farY(AY)});
    } else {
        // The light stands on the line of A and B: the shadow is the obstacle's far side,
        // scaled out from the light.
        long double PX = 0, PY = 0;
        for (int I = Plan.A;; I = advance(I, -Plan.Step)) {
            const long double FX = farX(V[I].X), FY = farY(V[I].Y);
            add(FX, FY);
            if (FarEdges && I != Plan.A) FarEdges->push_back({PX, PY, FX, FY});
            PX = FX;
            PY = FY;
            if (I == Plan.B) break;
        }
    }
}

struct TBox {
    double X0, Y0, X1, Y1;
};

// A cheap first test before the segments of a region are looked at.
bool boxesMeet(const TBox& A, const TBox& B) {
    return A.X0 <= B.X1 && B.X0 <= A.X1 && A.Y0 <= B.Y1 && B.Y0 <= A.Y1;
}

// Whether the segment meets the closed box (Liang-Barsky).
bool segmentMeetsBox(long double AX, long double AY, long double BX, long double BY,
                     const TBox& Box) {
    long double T0 = 0, T1 = 1;
    const long double DX = BX - AX, DY = BY - AY;
    auto clipT = [&](long double P, long double Q) { // keeps the t with P * t <= Q
        if (P == 0) return Q >= 0;
        const long double R = Q / P;
        if (P < 0) {
            if (R > T1) return false;
            T0 = std::max(T0, R);
        } else {
            if (R < T0) return false;
            T1 = std::min(T1, R);
        }
        return true;
    };
    return clipT(-DX, AX - Box.X0) && clipT(DX, Box.X1 - AX) && clipT(-DY, AY - Box.Y0) &&
           clipT(DY, Box.Y1 - AY);
}

// Whether the region surely has no area inside Box: its boundary keeps clear of the box and
// the box's centre lies outside it (even-odd over all contours).
bool regionMissesBox(const std::vector<TContour>& Region, const TBox& RegionBounds,
                     const TBox& Box) {
    if (!boxesMeet(RegionBounds, Box)) return true;
    const double CX = (Box.X0 + Box.X1) / 2, CY = (Box.Y0 + Box.Y1) / 2;
    bool Inside = false;
    for (const TContour& C : Region) {
        const size_t N = C.size();
        for (size_t I = 0, J = N - 1; I < N; J = I++) {
            const TVertex& P = C[J];
            const TVertex& Q = C[I];
            if (std::max(P.X, Q.X) >= Box.X0 && std::min(P.X, Q.X) <= Box.X1 &&
                std::max(P.Y, Q.Y) >= Box.Y0 && std::min(P.Y, Q.Y) <= Box.Y1 &&
                segmentMeetsBox(P.X, P.Y, Q.X, Q.Y, Box))
                return false;
            if ((P.Y > CY) != (Q.Y > CY) && CX < P.X + (Q.X - P.X) * (CY - P.Y) / (Q.Y - P.Y))
                Inside = !Inside;
        }
    }
    return !Inside;
}

TBox boundsOf(const std::vector<TContour>& Contours) {
    TBox B{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
           -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const TContour& C : Contours)
        for (const TVertex& V : C) {
            B.X0 = std::min(B.X0, V.X);
            B.Y0 = std::min(B.Y0, V.Y);
            B.X1 = std::max(B.X1, V.X);
            B.Y1 = std::max(B.Y1, V.Y);
        }
    return B;
}

// An axis-parallel rectangle of positive size that the light is not strictly inside: it has
// exactly two tangent directions and a convex, simple shadow.
bool isPlainRectangle(const TPolygon& O, long double Lx, long double Ly) {
    if (O.Contours().empty()) return false;
    const TContour& V = O.Contours().front();
    if (V.size() != 4) return false;
    const bool Across =
        V[0].Y == V[1].Y && V[1].X == V[2].X && V[2].Y == V[3].Y && V[3].X == V[0].X;
    const bool Down = V[0].X == V[1].X && V[1].Y == V[2].Y && V[2].X == V[3].X && V[3].Y == V[0].Y;
    if (!(Across || Down) || V[0].X == V[2].X || V[0].Y == V[2].Y) return false;
    const bool Inside = Lx > std::min(V[0].X, V[2].X) && Lx < std::max(V[0].X, V[2].X) &&
                        Ly > std::min(V[0].Y, V[2].Y) && Ly < std::max(V[0].Y, V[2].Y);
    return !Inside;
}

// Obstacles are read through contour 0 only; a cleared polygon has none.
const TContour& contour0(const TPolygon& P) {
    static const TContour None;
    return P.Contours().empty() ? None : P.Contours().front();
}

// How far every shadow reaches at least, for a rectangle on the lattice seen from a lattice
// point. A shadow ends 1000 times as far from the light as the line through its two tangent
// corners (or, for a light on that line, as the far side); the nearest such line is a unit
// cell's diagonal seen from the cell's own corner, so the reach is 1000 / sqrt(2) = 707.1 units.
// Stacked rectangles cast the shadow of their whole only within that reach; this is a round
// figure below it.
constexpr long double ShadowReachOnLattice = 700.0L;

// How much an obstacle's box is grown for the test whether the region still meets it. Clipped
// vertices are rounded to the clipper's grid (2^-46 units on the shipped maps): far more than
// that, so a region that meets the obstacle before rounding still counts as meeting it; and far
// less than any real gap between lattice lines on fields of the shipped size (about 1/5000 units
// or more), so no skip is lost.
constexpr double BoxMargin = 1e-7;

// One obstacle (or a merged stack of plain rectangles) as the subtraction sees it.
struct TItem {
    const TVertex* V; // the obstacle's vertices, or null for the merged rectangle Rect
    int N;
    std::array<TVertex, 4> Rect;
    TShadowPlan Plan;
    bool Planned;
    TBox Bounds;       // of the obstacle, grown by BoxMargin
    long double Dist2; // squared distance from the light to Bounds
    const TVertex* vertices() const { return V ? V : Rect.data(); }
};

// Obstacles other than plain rectangles may fail: planned now, so the first faulty one fails early.
// Plain rectangles cannot fail; their boxes are set aside and their shadows wait until needed.
std::vector<TItem> planIrregularObstacles(int32_t LX, int32_t LY, const TPolygonList& Obstacles,
                                          std::vector<TBox>& Plain) {
    std::vector<TItem> Items;
    Items.reserve(Obstacles.size());
    for (const auto& O : Obstacles) {
        if (isPlainRectangle(*O, LX, LY)) {
            Plain.push_back(boundsOf(O->Contours()));
            continue;
        }
        const TContour& V = contour0(*O);
        const int N = static_cast<int>(V.size());
        Items.push_back(TItem{
            V.data(), N, {}, planShadow(LX, LY, V.data(), N), true, boundsOf(O->Contours()), 0});
    }
    return Items;
}

// Whether the whole field (its corners suffice, it is convex) lies within every shadow's reach.
bool fieldWithinShadowReach(int32_t LX, int32_t LY, int32_t W, int32_t H) {
    auto near = [&](long double X, long double Y) {
        return (X - LX) * (X - LX) + (Y - LY) * (Y - LY) <
               ShadowReachOnLattice * ShadowReachOnLattice;
    };
    return near(0, 0) && near(0, H) && near(W, 0) && near(W, H);
}

// The reach holds for rectangles on the lattice only.
bool onLattice(const std::vector<TBox>& Boxes) {
    for (const TBox& B : Boxes)
        for (double C : {B.X0, B.Y0, B.X1, B.Y1})
            if (C != std::floor(C)) return false;
    return true;
}

// Plain rectangles stacked on equal columns cast one shadow: fewer differences for the same set.
void appendPlainRectangles(int32_t LX, int32_t LY, int32_t W, int32_t H, std::vector<TBox>& Plain,
                           std::vector<TItem>& Items) {
    // The shadow of a stack is the union of its rectangles' wherever they all reach.
    const bool MayMerge = fieldWithinShadowReach(LX, LY, W, H) && onLattice(Plain);
    std::sort(Plain.begin(), Plain.end(), [](const TBox& A, const TBox& B) {
        return std::tie(A.X0, A.X1, A.Y0) < std::tie(B.X0, B.X1, B.Y0);
    });
    for (size_t I = 0; I < Plain.size();) {
        TBox R = Plain[I++];
        // Not across a seam that the light stands inside of: it would be inside the whole.
        while (MayMerge && I < Plain.size() && Plain[I].X0 == R.X0 && Plain[I].X1 == R.X1 &&
               Plain[I].Y0 == R.Y1 && !(LY == R.Y1 && LX > R.X0 && LX < R.X1))
            R.Y1 = Plain[I++].Y1;
        Items.push_back(TItem{nullptr,
                              4,
                              {{{R.X0, R.Y0}, {R.X1, R.Y0}, {R.X1, R.Y1}, {R.X0, R.Y1}}},
                              {},
                              false,
                              R,
                              0});
    }
}

// Grown boxes make the skip test err on the side of clipping; the distances order the work.
void measureFromLight(int32_t LX, int32_t LY, std::vector<TItem>& Items) {
    for (TItem& It : Items) {
        It.Bounds.X0 -= BoxMargin;
        It.Bounds.Y0 -= BoxMargin;
        It.Bounds.X1 += BoxMargin;
        It.Bounds.Y1 += BoxMargin;
        const long double DX = std::max<long double>({It.Bounds.X0 - LX, 0, LX - It.Bounds.X1});
        const long double DY = std::max<long double>({It.Bounds.Y0 - LY, 0, LY - It.Bounds.Y1});
        It.Dist2 = DX * DX + DY * DY;
    }
}

// Near obstacles go first: they hide the most, so more of the later ones can be skipped.
std::vector<size_t> nearestFirst(const std::vector<TItem>& Items) {
    std::vector<size_t> Order(Items.size());
    std::iota(Order.begin(), Order.end(), size_t{0});
    std::stable_sort(Order.begin(), Order.end(),
                     [&](size_t A, size_t B) { return Items[A].Dist2 < Items[B].Dist2; });
    return Order;
}

// Takes the shadows out of the region. An obstacle that lies wholly in the shadows already taken
// out casts its whole shadow into them too, so it is skipped: that holds for a light in the field
// (a segment from it to a field point stays in the field) while those shadows reach beyond the
// field. The shadows of plain rectangles go a few at a time in one pass (they are simple
// polygons, so their union is what the non-zero rule fills); differences commute, so the set is
// the same in any order and grouping.
class TShadowCutter {
public:
    TShadowCutter(int32_t LX, int32_t LY, int32_t W, int32_t H, const TPolygon& Start)
        : FLX(LX), FLY(LY), FField{0, 0, static_cast<double>(W), static_cast<double>(H)},
          FMaySkip(LX >= 0 && LX <= W && LY >= 0 && LY <= H) {
        Start.ToClipPolygon(FRegion);
        FBounds = boundsOf(FRegion.Contours);
    }

    // Takes the item's shadow out unless it is already dark; false once nothing is left to darken.
    bool cut(TItem& It) {
        if (FRegion.Contours.empty()) return false;
        if (FMaySkip && regionMissesBox(FRegion.Contours, FBounds, It.Bounds)) return true;
        if (!It.V) {
            FBatch.push_back(shadowOf(It));
            if (FBatch.size() >= FBatchLimit) flush();
        } else {
            flush();
            const qorclip::TClipPolygon S{{shadowOf(It)}, {0}};
            qorclip::ClipPolygons(OpDifference, FRegion, S, FRegion);
            regionChanged();
        }
        return true;
    }

    // The region, with the shadows still waiting in the batch taken out.
    qorclip::TClipPolygon& finish() {
        flush();
        return FRegion;
    }

private:
    // The item's shadow, planned on first use, noting whether it ends inside the field.
    TContour shadowOf(TItem& It) {
        if (!It.Planned) {
            It.Plan = planShadow(FLX, FLY, It.vertices(), It.N);
            It.Planned = true;
        }
        TContour Shadow;
        FFarEdges.clear();
        buildShadow(FLX, FLY, It.vertices(), It.N, It.Plan, Shadow, &FFarEdges);
        for (const TSegment& E : FFarEdges)
            if (segmentMeetsBox(E.AX, E.AY, E.BX, E.BY, FField)) FFarEdgesIn = true;
        return Shadow;
    }

    // A shadow ending inside the field leaves what lies beyond it unhidden: stop skipping.
    void regionChanged() {
        FBounds = boundsOf(FRegion.Contours);
        if (FFarEdgesIn) FMaySkip = false;
    }

    // Batches grow 1, 2, 4, 8, ...: the first, nearest shadows shrink the region most.
    void flush() {
        if (FBatch.empty()) return;
        qorclip::SubtractSimpleContours(FRegion, FBatch, FRegion);
        FBatch.clear();
        FBatchLimit *= 2;
        regionChanged();
    }

    int32_t FLX, FLY;
    TBox FField;
    bool FMaySkip;
    qorclip::TClipPolygon FRegion;
    TBox FBounds{};
    std::vector<TSegment> FFarEdges;
    std::vector<TContour> FBatch;
    size_t FBatchLimit = 1;
    bool FFarEdgesIn = false;
};

} // namespace

std::unique_ptr<TPolygon> BuildShadow(int32_t LX, int32_t LY, const TPolygon& Obstacle) {
    const TContour& V = contour0(Obstacle);
    const int N = static_cast<int>(V.size());
    const TShadowPlan Plan = planShadow(LX, LY, V.data(), N);
    TContour Shadow;
    buildShadow(LX, LY, V.data(), N, Plan, Shadow, nullptr);
    auto S = std::make_unique<TPolygon>();
    for (const TVertex& P : Shadow)
        S->AddPoint(P.X, P.Y);
    return S;
}

std::unique_ptr<TPolygon> FieldPolygon(int32_t W, int32_t H) {
    auto P = std::make_unique<TPolygon>();
    P->AddPoint(0, 0);
    P->AddPoint(0, H);
    P->AddPoint(W, H);
    P->AddPoint(W, 0);
    return P;
}

std::unique_ptr<TPolygon> ComputeLitRegion(int32_t LX, int32_t LY, const TPolygonList& Obstacles) {
    return ComputeLitRegion(LX, LY, Obstacles, FieldWidth(), FieldHeight());
}

std::unique_ptr<TPolygon> ComputeLitRegion(int32_t LX, int32_t LY, const TPolygonList& Obstacles,
                                           int32_t W, int32_t H) {
    // Everything is lit until a shadow is taken out: the region starts as the whole field.
    auto Result = FieldPolygon(W, H);
    std::vector<TBox> Plain; // exact bounds of the plain rectangles
    std::vector<TItem> Items = planIrregularObstacles(LX, LY, Obstacles, Plain);
    appendPlainRectangles(LX, LY, W, H, Plain, Items);
    measureFromLight(LX, LY, Items);
    TShadowCutter Cutter(LX, LY, W, H, *Result);
    for (size_t I : nearestFirst(Items))
        if (!Cutter.cut(Items[I])) break;
    qorclip::TClipPolygon& Region = Cutter.finish();
    Result->FContours = std::move(Region.Contours);
    Result->FHoles = std::move(Region.Holes);
    return Result;
}
