/*
 * Keeps, for every target pixel, how many regions cover it and the spans each key painted, so
 * adding or removing one region repaints only its spans. Add blends the pattern once more over
 * each covered pixel. Remove lowers the count and rebuilds the pixel from transparent through
 * PixelAfter. AddAll counts first, then repaints each touched row's column range once from the
 * final counts. Every public entry first checks the target's size, since counts and spans are laid
 * out for the size seen at the last Clear.
 */
#include "lit_canvas.h"

#include <algorithm>

TLitCanvas::TLitCanvas(TBitmap32& Target, const TBitmap32& Pattern,
                       const TAffineTransformation& Transformation)
    : FTarget(Target), FPattern(Pattern), FTransformation(Transformation) {
    Clear();
}

void TLitCanvas::Clear() {
    FRegions.clear();
    FWidth = FTarget.Width();
    FHeight = FTarget.Height();
    // One count per target pixel, row after row, so row Y starts at Y * FWidth.
    FCounts.assign(size_t(FWidth) * size_t(FHeight), 0);
    FTarget.Clear(0);
}

void TLitCanvas::resetIfResized() {
    if (FTarget.Width() != FWidth || FTarget.Height() != FHeight) Clear();
}

TColor32 TLitCanvas::PixelAfter(TColor32 Src, uint32_t Master, uint32_t K) {
    // Blending the same pixel again soon changes nothing more: stop at that fixed point.
    TColor32 V = 0;
    // Example: K = 0 returns transparent 0, and K = 3 blends Src three times over 0, or fewer once
    // a blend stops changing the pixel.
    for (uint32_t I = 0; I < K; ++I) {
        const TColor32 Next = PatternFillPixel(Src, V, Master);
        if (Next == V) break;
        V = Next;
    }
    return V;
}

TColor32 TLitCanvas::patternAt(int X, int Y) const {
    // Tiles the pattern from the target's origin, in the same phase paintSpan uses, so both paths
    // give the same pixel.
    return FPattern.Pixel(X % FPattern.Width(), Y % FPattern.Height());
}

void TLitCanvas::paintSpan(const TPixelSpan& S, int Delta) {
    uint32_t* C = &FCounts[size_t(S.Y) * size_t(FWidth)];
    TColor32* D = FTarget.ScanLine(S.Y);
    const uint32_t Master = FPattern.MasterAlpha();
    const TColor32* P = FPattern.constScanLine(S.Y % FPattern.Height());
    const int PW = FPattern.Width();
    // Starting pattern column for this span; PX then wraps to 0 instead of taking a modulo for
    // each pixel.
    int PX = S.X0 % PW;
    for (int X = S.X0; X < S.X1; ++X) {
        const TColor32 Src = P[PX];
        if (++PX == PW) PX = 0;
        if (Delta > 0) {
            // One more fill is one more blend of what is there.
            ++C[X];
            D[X] = PatternFillPixel(Src, D[X], Master);
        } else {
            // A blend cannot be undone, so the pixel is rebuilt from its lowered count.
            D[X] = PixelAfter(Src, Master, --C[X]);
        }
    }
}

void TLitCanvas::Add(const void* Key, const TPolygon32& Region) {
    resetIfResized();
    // Taking off an earlier region under the same key keeps the counts exact when a key is added
    // twice.
    Remove(Key);
    std::vector<TPixelSpan> Spans = Region.CoveredSpans(FWidth, FHeight, &FTransformation);
    // Without a pattern a fill draws nothing, and so does the canvas; the count still holds.
    const bool Paint = !FPattern.Empty();
    for (const TPixelSpan& S : Spans) {
        if (Paint) {
            paintSpan(S, +1);
        } else {
            for (int X = S.X0; X < S.X1; ++X)
                ++FCounts[size_t(S.Y) * size_t(FWidth) + X];
        }
    }
    FRegions.emplace(Key, std::move(Spans));
    FTarget.Changed();
}

void TLitCanvas::AddAll(const std::vector<std::pair<const void*, const TPolygon32*>>& Regions) {
    resetIfResized();
    // The columns of each row whose count changed, as a span from the leftmost to the rightmost.
    std::vector<int> Left(size_t(FHeight), FWidth), Right(size_t(FHeight), 0);
    for (const auto& [Key, Region] : Regions) {
        Remove(Key);
        std::vector<TPixelSpan> Spans = Region->CoveredSpans(FWidth, FHeight, &FTransformation);
        for (const TPixelSpan& S : Spans) {
            uint32_t* C = &FCounts[size_t(S.Y) * size_t(FWidth)];
            for (int X = S.X0; X < S.X1; ++X)
                ++C[X];
            Left[size_t(S.Y)] = std::min(Left[size_t(S.Y)], S.X0);
            Right[size_t(S.Y)] = std::max(Right[size_t(S.Y)], S.X1);
        }
        FRegions.insert_or_assign(Key, std::move(Spans));
    }
    // Every pixel holds what its count of fills gives, so the changed ones are set from theirs.
    if (!FPattern.Empty()) {
        const uint32_t Master = FPattern.MasterAlpha();
        for (int Y = 0; Y < FHeight; ++Y) {
            // Left >= Right marks a row that no region touched, so it is skipped.
            if (Left[size_t(Y)] >= Right[size_t(Y)]) continue;
            TColor32* D = FTarget.ScanLine(Y);
            const uint32_t* C = &FCounts[size_t(Y) * size_t(FWidth)];
            for (int X = Left[size_t(Y)]; X < Right[size_t(Y)]; ++X)
                D[X] = PixelAfter(patternAt(X, Y), Master, C[X]);
        }
    }
    FTarget.Changed();
}

void TLitCanvas::Remove(const void* Key) {
    resetIfResized();
    const auto It = FRegions.find(Key);
    // For an unknown key, the counts and the target stay as they are and Changed is not signalled.
    if (It == FRegions.end()) return;
    const bool Paint = !FPattern.Empty();
    for (const TPixelSpan& S : It->second) {
        if (Paint) {
            paintSpan(S, -1);
        } else {
            for (int X = S.X0; X < S.X1; ++X)
                --FCounts[size_t(S.Y) * size_t(FWidth) + X];
        }
    }
    FRegions.erase(It);
    FTarget.Changed();
}
