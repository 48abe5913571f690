// The field: pictures, layers, grid and the drawing of the tree.
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <cmath>
#include <cstring>
#include <numbers>

#include "Climber_Thread.h"
#include "main.h"

namespace {

constexpr TColor32 Transparent = 0x00FFFFFF;
constexpr TColor32 GridColor = 0x99416013;
constexpr TColor32 TreeColor = 0x99787878;
// Sub-scanlines of the tree's fills and lines. Horizontal coverage is exact in our rasteriser,
// so 8 rows a pixel look the same as 32 on these shapes and keep a recalculation within a few ms.
constexpr int FillSampling = am8times;

// The pictures of the list in their order: size, draw mode and key colour. The marker is
// mirrored at its edges.
constexpr PictureSetup ShippedPictures[] = {
    {":/kesta/picture0.png", 8, 8, dmTransparent, 0xFF000000},
    {":/kesta/picture1.png", 8, 8, dmTransparent, 0xFF000000},
    {":/kesta/picture2.png", 11, 8, dmTransparent, 0xFFFF00FF, wmMirror},
    {":/kesta/picture3.png", 8, 8, dmTransparent, 0xFF000000},
    {":/kesta/picture4.png", 8, 8, dmTransparent, 0xFF000000},
    {":/kesta/picture5.png", 10, 20, dmCustom, 0},
    {":/kesta/picture6.png", 13, 13, dmTransparent, 0xFF000000},
    {":/kesta/picture7.png", 13, 13, dmTransparent, 0xFFFFFFFF},
    {":/kesta/picture8.png", 13, 13, dmTransparent, 0xFFFFFFFF},
    {":/kesta/picture9.png", 440, 440, dmOpaque, 0},
    {":/kesta/picture10.png", 440, 440, dmOpaque, 0},
};
static_assert(picMarker == 2);

// The tree's dots and edges as bands: rings of 0.6875 pixel to each side of a dot's 16-gon,
// and 2 pixels to each side of an edge, filled in one pass with the non-zero rule.
constexpr TBandStyle DotBand{45056, 0.5f, pfWinding, FillSampling};
constexpr TBandStyle EdgeBand{131072, 0.5f, pfWinding, FillSampling};

// Dst becomes a copy of Src (pixels and draw settings). Same-sized pictures are copied into the
// existing pixels, which spares an allocation of the whole field per drawing.
void copyPicture(TBitmap32& Dst, const TBitmap32& Src) {
    if (Dst.Width() != Src.Width() || Dst.Height() != Src.Height() || Src.DrawMode() != dmOpaque) {
        Dst.Assign(Src);
        return;
    }
    for (int y = 0; y < Src.Height(); ++y)
        std::memcpy(Dst.ScanLine(y), Src.constScanLine(y), sizeof(TColor32) * size_t(Src.Width()));
    Dst.SetDrawMode(Src.DrawMode());
    Dst.SetMasterAlpha(Src.MasterAlpha());
    Dst.SetOuterColor(Src.OuterColor());
    Dst.SetWrapMode(Src.WrapMode());
    Dst.SetResampler(Src.Resampler());
}

} // namespace

std::span<const PictureSetup> KestaPictures() {
    return ShippedPictures;
}

void TfrmKesta::loadPictures(std::span<const PictureSetup> Pictures) {
    imlPoints = std::make_unique<TBitmap32List>();
    imlPoints->AddFromTable(Pictures);
}

void TfrmKesta::CreateLayers() {
    FWorkPolygon = std::make_unique<TPolygon32>();
    FWorkPolygon->Antialiased = true;
    FWorkPolygon->AntialiasMode = FillSampling;

    FDotFiller = std::make_unique<TBitmapPolygonFiller>();
    TBitmap32* pattern = imlPoints->Bitmap(picDotPattern);
    pattern->SetMasterAlpha(100);
    pattern->SetDrawMode(dmBlend);
    FDotFiller->Pattern = pattern;

    FResultLayer.reset(CreateLayer());
    FGridLayer.reset(CreateLayer());
    PrepareField(FGridLayer);
    FPointsLayer.reset(CreateLayer());
    FPointsLayer->Bitmap()->SetDrawMode(dmBlend);
    FPointsLayer->Bitmap()->SetMasterAlpha(255);

    FMarkerLayers.clear();
    for (int i = 0; i < MarkerLayerCount; ++i) {
        auto layer = TOwnedLayer<TRotLayer>::Add(ImgView->Layers());
        layer->Bitmap()->SetDrawMode(dmBlend);
        layer->SetVisible(false);
        FMarkerLayers.push_back(std::move(layer));
    }

    startClimber();

    if (!FCursorPoint) {
        FCursorPoint = std::make_unique<TPoint>();
        FCursorPoint->SetImage(picCursor, *imlPoints);
    }
    FPoints = std::make_unique<TPointsContainer>();
    FPointsLayer->BringToFront();
}

TBitmapLayer* TfrmKesta::CreateLayer() {
    TBitmapLayer* layer = ImgView->Layers().Add<TBitmapLayer>();
    const int w = ImgView->width(), h = ImgView->height();
    layer->Bitmap()->SetSize(w, h);
    layer->SetLocation(FloatRect(0, 0, float(w), float(h)));
    layer->Bitmap()->Clear(Transparent);
    layer->SetScaled(true);
    layer->Bitmap()->SetDrawMode(dmOpaque);
    layer->SetMouseEvents(true);
    layer->OnMouseDown = [this](TCustomLayer* s, TMouseButton b, int x, int y) {
        LayerMouseDown(s, b, x, y);
    };
    layer->OnMouseUp = [this](TCustomLayer* s, TMouseButton b, int x, int y) {
        LayerMouseUp(s, b, x, y);
    };
    layer->OnPaint = [this](TCustomLayer* s, TBitmap32& buffer) { LayerPaint(s, buffer); };
    return layer;
}

void TfrmKesta::PrepareField(TBitmapLayer* Layer) {
    if (!Layer) return;
    // Client area: the panel beside a 440 by 440 view.
    setFixedClientSize(pnlControl->width() + FieldSize, FieldSize);
    ImgView->setGeometry(0, 0, FieldSize, FieldSize);
    pnlControl->move(FieldSize, 0);

    TBitmap32& grid = *Layer->Bitmap();
    grid.SetDrawMode(dmBlend);
    grid.SetMasterAlpha(153);
    const int w = ImgView->width(), h = ImgView->height();
    grid.SetSize(w, h);
    Layer->SetLocation(FloatRect(0, 0, float(w), float(h)));
    grid.Clear(Transparent);

    {
        TBitmap32 background;
        const TBitmap32& pic = *imlPoints->Bitmap(picBackground);
        background.Assign(pic);
        background.DrawTo(*FResultLayer->Bitmap(), w / 2 - pic.Width() / 2,
                          h / 2 - pic.Height() / 2);
    }

    // Lines just left of (above) each node, doubled at every fourth node from the first.
    auto vertical = [&](int x) {
        if (x < 0 || x >= w) return;
        for (int y = 0; y < h; ++y)
            grid.SetPixel(x, y, GridColor);
    };
    auto horizontal = [&](int y) {
        if (y < 0 || y >= h) return;
        for (int x = 0; x < w; ++x)
            grid.SetPixel(x, y, GridColor);
    };
    for (int k = 1; GridStep * k < FieldSize; ++k) {
        if (k % 4 == 1) vertical(GridStep * k - 2);
        vertical(GridStep * k - 1);
    }
    for (int k = 1; GridStep * k < FieldSize; ++k) {
        if (k % 4 == 1) horizontal(GridStep * k - 2);
        horizontal(GridStep * k - 1);
    }
    grid.Changed();
}

void TfrmKesta::LayerPaint(TCustomLayer*, TBitmap32& Buffer) {
    if (!FPoints) return;
    if (FPoints->Count() != FPointCount) {
        FPointCount = FPoints->Count();
        setCaption(lblPoints, "/form/pointsOnDesk", " " + std::to_string(FPointCount.load()));
    }
    FPoints->DrawAll(Buffer, DragIndex);
}

void TfrmKesta::DrawTree() {
    TBitmap32& bmp = *FResultLayer->Bitmap();
    bmp.BeginUpdate();
    copyPicture(bmp, *imlPoints->Bitmap(picBackground));

    const int32_t n = FPointCount;
    const long double r = 1.375L;
    for (int32_t i = 1; i <= n; ++i) {
        const long double X = FCurPoints[i].X, Y = FCurPoints[i].Y;
        for (int j = 0; j < 16; ++j) {
            const long double a = 2 * j * std::numbers::pi_v<long double> / 16;
            const float x = float(X + r * std::sin(a));
            const float y = float(Y + r * std::cos(a));
            FWorkPolygon->Add({FixedTiesToEven(x), FixedTiesToEven(y)});
        }
        FWorkPolygon->NewLine();
        FGrownPolygon = GrowBand(*FWorkPolygon, DotBand);
        FGrownPolygon->DrawFill(bmp, *FDotFiller);
        FGrownPolygon.reset();
        FWorkPolygon->Clear();
    }

    // Every edge as a two-point contour; the bands are filled in one pass, so overlaps of
    // bands that meet at a point are not darker.
    for (int32_t k = 1; k <= n - 1; ++k) {
        const BlackBox::TEdge e = FCurEdges[k];
        FWorkPolygon->Add(FixedPoint(FCurPoints[e.A].X, FCurPoints[e.A].Y));
        FWorkPolygon->Add(FixedPoint(FCurPoints[e.B].X, FCurPoints[e.B].Y));
        FWorkPolygon->NewLine();
    }
    FGrownPolygon = GrowBand(*FWorkPolygon, EdgeBand);
    FGrownPolygon->DrawFill(bmp, TreeColor);
    FWorkPolygon->DrawEdge(bmp, TreeColor);

    FGrownPolygon.reset();
    FWorkPolygon->Clear();
    bmp.EndUpdate();
    bmp.Changed();
    ImgView->Changed();
}
