// The lit layer painted region by region equals clearing it and filling every region one after
// another with the lit picture.
#include <cstring>

#include <gtest/gtest.h>

#include "full_cover.h"
#include "lighting/lit_canvas.h"

namespace {

// A lit picture with a different colour at nearly every pixel, at the given alpha.
std::unique_ptr<TBitmap32> litPicture(int W, int H, uint8_t Alpha) {
    auto P = std::make_unique<TBitmap32>(W, H);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X) {
            const uint32_t V = uint32_t(X) * 2654435761u ^ uint32_t(Y) * 40503u;
            P->SetPixel(X, Y, (TColor32(Alpha) << 24) | (V & 0x00FFFFFFu));
        }
    P->SetDrawMode(dmBlend);
    return P;
}

TAffineTransformation gridTransform() {
    TAffineTransformation T;
    T.Scale(10, 10);
    T.Translate(10, 10);
    return T;
}

// The reference: cleared, then every region filled in turn.
void fillOneAfterAnother(TBitmap32& B, const std::vector<TPolygon*>& Regions, TBitmap32& Pattern,
                         const TAffineTransformation& T) {
    TBitmapPolygonFiller Filler;
    Filler.Pattern = &Pattern;
    B.Clear(0);
    for (TPolygon* R : Regions)
        R->GetPolygon32()->DrawFill(B, Filler, &T);
}

bool samePixels(const TBitmap32& A, const TBitmap32& B) {
    if (A.Width() != B.Width() || A.Height() != B.Height()) return false;
    for (int Y = 0; Y < A.Height(); ++Y)
        if (std::memcmp(A.constScanLine(Y), B.constScanLine(Y), size_t(A.Width()) * 4) != 0)
            return false;
    return true;
}

} // namespace

TEST(LitCanvas, EqualsFillingTheRegionsOneAfterAnother) {
    const TPlan& Plan = shippedPlan(1);
    // Overlapping regions, two of them from one point, and a light in a corner of the floor.
    const std::vector<TLightPos> Lights = {{30, 20}, {12, 8}, {42, 35}, {30, 20}, {2, 7}, {33, 13}};
    for (const TLightPos& L : Lights)
        ASSERT_TRUE(Plan.IsOpen(L.X, L.Y)) << L.X << "," << L.Y;
    TPolygonList Regions = RegionsOf(Plan, Lights);
    std::vector<TPolygon*> All;
    for (const auto& R : Regions)
        All.push_back(R.get());
    const TAffineTransformation T = gridTransform();

    for (uint8_t Alpha : {uint8_t(210), uint8_t(255)}) {
        SCOPED_TRACE(int(Alpha));
        const auto Pattern = litPicture(620, 420, Alpha);
        TBitmap32 Layer(620, 420), Expected(620, 420);
        Layer.Clear(0xFF123456); // whatever was there goes
        TLitCanvas Canvas(Layer, *Pattern, T);
        for (size_t I = 0; I < Regions.size(); ++I)
            Canvas.Add(&Regions[I], *Regions[I]->GetPolygon32());
        fillOneAfterAnother(Expected, All, *Pattern, T);
        EXPECT_TRUE(samePixels(Layer, Expected));

        // All at once, onto a canvas that already holds one of them: the same pixels.
        TBitmap32 Together(620, 420);
        TLitCanvas Batch(Together, *Pattern, T);
        Batch.Add(&Regions[2], *Regions[2]->GetPolygon32());
        std::vector<std::pair<const void*, const TPolygon32*>> Set;
        for (const auto& R : Regions)
            Set.emplace_back(&R, R->GetPolygon32());
        Batch.AddAll(Set);
        EXPECT_TRUE(samePixels(Together, Expected));
        EXPECT_EQ(Batch.RegionCount(), int(Regions.size()));

        // Where two regions meet, variant 1's overlap is brighter, variant 2's the same.
        const int X = GridToPixel(30) + 3, Y = GridToPixel(20) + 3;
        ASSERT_GE(Canvas.CoverCount(X, Y), 2u);
        EXPECT_EQ(AlphaComponent(Layer.Pixel(X, Y)) > Alpha, Alpha == 210);
        TBitmap32 Single(620, 420);
        fillOneAfterAnother(Single, {All[0]}, *Pattern, T);
        EXPECT_EQ(Single.Pixel(X, Y) != Layer.Pixel(X, Y), Alpha == 210);

        // A region taken off leaves what the others give; one put back under its key again
        // replaces its old pixels.
        Canvas.Remove(&Regions[1]);
        Canvas.Remove(&Regions[1]); // not there any more: nothing happens
        std::vector<TPolygon*> Rest = All;
        Rest.erase(Rest.begin() + 1);
        fillOneAfterAnother(Expected, Rest, *Pattern, T);
        EXPECT_TRUE(samePixels(Layer, Expected));
        EXPECT_EQ(Canvas.RegionCount(), 5);
        auto Moved = Plan.LitRegion(50, 36);
        Canvas.Add(&Regions[0], *Moved->GetPolygon32());
        Rest[0] = Moved.get();
        fillOneAfterAnother(Expected, Rest, *Pattern, T);
        EXPECT_TRUE(samePixels(Layer, Expected));
        EXPECT_TRUE(Canvas.Contains(&Regions[0]));
        EXPECT_FALSE(Canvas.Contains(&Regions[1]));

        for (const auto& R : Regions)
            Canvas.Remove(&R);
        fillOneAfterAnother(Expected, {}, *Pattern, T);
        EXPECT_TRUE(samePixels(Layer, Expected));
        EXPECT_EQ(Canvas.RegionCount(), 0);
    }
}

// Counts, clearing, and a target that changed size.
TEST(LitCanvas, CountsAndClear) {
    const TPlan& Plan = shippedPlan(2);
    TPolygonList Regions = RegionsOf(Plan, {{10, 10}, {11, 10}, {40, 20}});
    std::vector<TPolygon*> All;
    for (const auto& R : Regions)
        All.push_back(R.get());
    const TAffineTransformation T = gridTransform();
    const auto Pattern = litPicture(620, 410, 255);
    TBitmap32 Layer(620, 410), Expected(620, 410);
    int Changes = 0;
    Layer.OnChange = [&] { ++Changes; };
    TLitCanvas Canvas(Layer, *Pattern, T);
    for (size_t I = 0; I < Regions.size(); ++I)
        Canvas.Add(&Regions[I], *Regions[I]->GetPolygon32());
    EXPECT_GE(Changes, 3);

    // Every pixel's count is the number of regions that a fill of each would change.
    std::vector<uint32_t> Counts(620 * 410, 0);
    for (TPolygon* R : All)
        for (const TPixelSpan& S : R->GetPolygon32()->CoveredSpans(620, 410, &T))
            for (int X = S.X0; X < S.X1; ++X)
                ++Counts[size_t(S.Y) * 620 + X];
    int Twice = 0;
    for (int Y = 0; Y < 410; ++Y)
        for (int X = 0; X < 620; ++X) {
            ASSERT_EQ(Canvas.CoverCount(X, Y), Counts[size_t(Y) * 620 + X]) << X << "," << Y;
            Twice += Counts[size_t(Y) * 620 + X] >= 2;
        }
    EXPECT_GT(Twice, 1000);

    EXPECT_EQ(TLitCanvas::PixelAfter(0x80102030u, 255, 0), 0u);
    EXPECT_EQ(TLitCanvas::PixelAfter(0xFF102030u, 255, 7), 0xFF102030u);

    Canvas.Clear();
    EXPECT_EQ(Canvas.RegionCount(), 0);
    fillOneAfterAnother(Expected, {}, *Pattern, T);
    EXPECT_TRUE(samePixels(Layer, Expected));

    // A target of another size starts afresh.
    Layer.SetSize(100, 50);
    Canvas.Add(&Regions[0], *Regions[0]->GetPolygon32());
    TBitmap32 Small(100, 50);
    fillOneAfterAnother(Small, {All[0]}, *Pattern, T);
    EXPECT_TRUE(samePixels(Layer, Small));
    EXPECT_EQ(Canvas.RegionCount(), 1);
}
