// Repaints of the two fields and the polygon fill of a lit region.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>

#include "graphics/graphics.h"

namespace {

// A picture with some texture, so that no pass can skip work.
void texture(TBitmap32& B, int W, int H, uint32_t Alpha, unsigned Seed) {
    B.SetSize(W, H);
    std::mt19937 rng(Seed);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            B.SetPixel(x, y, (Alpha << 24) | (rng() & 0xFFFFFF));
}

// A round glow: per-pixel alpha falling off from the centre.
void glow(TBitmap32& B, int Size, TColor32 Rgb) {
    B.SetSize(Size, Size);
    const double c = Size / 2.0;
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            const double d = std::hypot(x + 0.5 - c, y + 0.5 - c) / c;
            const uint32_t a = d >= 1 ? 0 : uint32_t(255 * (1 - d));
            B.SetPixel(x, y, (a << 24) | (Rgb & 0xFFFFFF));
        }
    B.SetDrawMode(dmTransparent);
    B.SetOuterColor(0xFFFF00FF);
}

// Shaped like what a light sees, in grid units around the plan's centre (30, 20): 500
// vertices in runs of ten at one distance (walls), the jumps between runs being shadow rays.
TPolygon32 litRegion(unsigned Seed) {
    TPolygon32 region;
    std::mt19937 rng(Seed);
    std::uniform_real_distribution<double> radius(4, 19);
    double r = 0;
    for (int i = 0; i < 500; ++i) {
        if (i % 10 == 0) r = radius(rng);
        const double a = 2 * std::numbers::pi * i / 500;
        region.Add({Fixed(30 + 1.5 * r * std::cos(a)), Fixed(20 + r * std::sin(a))});
    }
    return region;
}

// The spanning-tree field: result, grid, 18 turned markers, points; sprites painted after
// each bitmap layer.
void BM_KestaFieldRepaint(benchmark::State& State) {
    TImgView32 view;
    view.resize(440, 440);
    auto layer = [&](TDrawMode Mode, uint8_t Master) {
        auto* l = view.Layers().Add<TBitmapLayer>();
        l->Bitmap()->SetSize(440, 440);
        l->Bitmap()->Clear(0x00FFFFFF);
        l->Bitmap()->SetDrawMode(Mode);
        l->Bitmap()->SetMasterAlpha(Master);
        l->SetLocation(FloatRect(0, 0, 440, 440));
        return l;
    };
    auto* result = layer(dmOpaque, 255);
    texture(*result->Bitmap(), 440, 440, 255, 1);
    auto* grid = layer(dmBlend, 153);
    for (int k = 1; 13 * k < 440; ++k)
        for (int i = 0; i < 440; ++i) {
            grid->Bitmap()->SetPixel(13 * k - 1, i, 0x99416013);
            grid->Bitmap()->SetPixel(i, 13 * k - 1, 0x99416013);
        }
    TBitmap32 marker(11, 8);
    marker.Clear(0xFFFF00FF);
    for (int y = 2; y < 6; ++y)
        for (int x = 1; x < 10; ++x)
            marker.SetPixel(x, y, 0xFF203040);
    marker.SetDrawMode(dmTransparent);
    marker.SetOuterColor(0xFFFF00FF);
    for (int s = 0; s < 18; ++s) {
        auto* m = view.Layers().Add<TRotLayer>();
        m->Bitmap()->Assign(marker);
        m->SetBitmapCenter({5, 4});
        m->SetAngle(float(s * 20 - 170));
        m->SetPosition({float(30 + 21 * s), float(60 + 17 * s)});
    }
    auto* points = layer(dmBlend, 255);
    TBitmap32 sprite;
    glow(sprite, 13, 0xFF2040);
    sprite.SetOuterColor(0xFFFFFFFF);
    for (int i = 0; i < 19; ++i)
        sprite.DrawTo(*points->Bitmap(), 13 * (i + 1) - 6, 200);
    auto paint = [&](TCustomLayer*, TBitmap32& Buffer) {
        for (int i = 0; i < 19; ++i)
            sprite.DrawTo(Buffer, 13 * (i + 1) - 6, 13 * (i + 2) - 6);
    };
    for (auto* l : {result, grid, points})
        l->OnPaint = paint;
    TBitmap32 buffer;
    for (auto _ : State) {
        view.PaintTo(buffer);
        benchmark::DoNotOptimize(buffer.Pixel(100, 100));
    }
}
BENCHMARK(BM_KestaFieldRepaint)->Unit(benchmark::kMicrosecond);

// The lighting plan: dark picture, lit regions, walls and lattice, overlay, and 30 lights.
void BM_LightingPlanRepaint(benchmark::State& State) {
    TImage32 image;
    image.resize(620, 420);
    auto layer = [&] {
        auto* l = image.Layers().Add<TBitmapLayer>();
        l->Bitmap()->SetSize(620, 420);
        l->Bitmap()->Clear(0);
        l->Bitmap()->SetDrawMode(dmBlend);
        l->SetLocation(FloatRect(0, 0, 620, 420));
        return l;
    };
    auto* background = layer();
    texture(*background->Bitmap(), 620, 420, 255, 2);
    background->Bitmap()->SetDrawMode(dmOpaque);
    auto* lit = layer();
    TBitmap32 litPicture;
    texture(litPicture, 620, 420, 210, 3);
    for (int y = 0; y < 420; ++y) // about half the floor lit
        for (int x = 0; x < 620; ++x)
            if ((x / 40 + y / 30) % 2) lit->Bitmap()->SetPixel(x, y, litPicture.Pixel(x, y));
    auto* walls = layer();
    for (int y = 0; y < 420; ++y)
        for (int x = 0; x < 620; ++x) {
            if ((x / 70 + y / 50) % 3 == 0)
                walls->Bitmap()->SetPixel(x, y, 0xFF101010);
            else if (x % 10 == 0 || y % 10 == 0)
                walls->Bitmap()->SetPixel(x, y, 0x26FFFFFF);
        }
    layer(); // overlay, empty
    TBitmap32 sprite;
    glow(sprite, 26, 0xFFEF5B);
    for (int i = 0; i < 31; ++i) { // 30 lights and the preview marker
        auto* l = image.Layers().Add<TBitmapLayer>();
        l->Bitmap()->SetDrawMode(dmBlend);
        l->Bitmap()->SetSize(26, 26);
        sprite.DrawTo(*l->Bitmap(), 0, 0);
        const int cx = 10 * (1 + (i * 7) % 61), cy = 10 * (1 + (i * 13) % 41);
        l->SetLocation(FloatRect(float(cx - 13), float(cy - 13), float(cx + 13), float(cy + 13)));
    }
    TBitmap32 buffer;
    for (auto _ : State) {
        image.PaintTo(buffer);
        benchmark::DoNotOptimize(buffer.Pixel(100, 100));
    }
}
BENCHMARK(BM_LightingPlanRepaint)->Unit(benchmark::kMicrosecond);

// A lit region of 500 vertices in grid units, filled with the lit picture at alpha 210
// through the grid transformation (the argument: not antialiased, or 32 sub-scanlines).
void BM_PatternFill500(benchmark::State& State) {
    TBitmap32 target(620, 420), pattern;
    texture(pattern, 620, 420, 210, 4);
    pattern.SetDrawMode(dmBlend);
    TBitmapPolygonFiller filler;
    filler.Pattern = &pattern;
    TPolygon32 region = litRegion(5);
    region.Antialiased = State.range(0) != 0;
    region.AntialiasMode = am32times;
    TAffineTransformation grid;
    grid.Scale(10, 10);
    grid.Translate(10, 10);
    for (auto _ : State) {
        State.PauseTiming();
        target.Clear(0);
        State.ResumeTiming();
        region.DrawFill(target, filler, &grid);
        benchmark::DoNotOptimize(target.Pixel(300, 200));
    }
}
BENCHMARK(BM_PatternFill500)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The band along a region's boundary: outline, grow by 0.05 units, antialiased fill.
void BM_RegionBand500(benchmark::State& State) {
    TBitmap32 target(620, 420);
    TPolygon32 region = litRegion(6);
    TAffineTransformation grid;
    grid.Scale(10, 10);
    grid.Translate(10, 10);
    for (auto _ : State) {
        auto band = region.Outline()->Grow(3277, 1.0f);
        band->Antialiased = true;
        band->AntialiasMode = am32times;
        band->Draw(target, 0xFFEB8D14, 0xFFEB8D14, &grid);
        benchmark::DoNotOptimize(target.Pixel(300, 200));
    }
}
BENCHMARK(BM_RegionBand500)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
