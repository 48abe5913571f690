// The one window of Brivo1 and Brivo2: the plan with its lights, the lit share, the record,
// the solution files and the hint. Both programs build it from one source; the variant table
// their main passes in is all that tells them apart.
//
// Where it is written: TLight in brivo_lights.cpp; the plan, pictures and layers in
// brivo_field.cpp; creation, showing, destruction and texts in brivo_lifecycle.cpp; coverage,
// record, solutions and commands in brivo_stats.cpp; mouse editing and the hint in
// brivo_mouse.cpp (its pure decisions in brivo_hover.cpp).
#pragma once

#include <QtGlobal>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Polygons.h"
#include "QORAPI.h"
#include "brivo_hover.h"
#include "brivo_plan.h"
#include "brivo_variant.h"
#include "graphics/graphics.h"
#include "lit_canvas.h"
#include "ui_frmBrivo.h"

class TfrmBrivo;

// One point light: its lattice point, its sprite on a layer of its own, its cached region.
// It works only inside the one window, which it reaches through frmBrivo.
class TLight {
public:
    // Not placed, not lit, a 1 by 1 transparent layer at (0, 0) of the window, which must be
    // there (frmBrivo).
    TLight();
    virtual ~TLight();
    TLight(const TLight&) = delete;
    TLight& operator=(const TLight&) = delete;

    // Copies Sprite into the layer (none keeps the picture) and centres it on the pixel point.
    void SetSprite(TBitmap32* Sprite);
    void SetVisible(bool Visible);
    void SetPixelPos(int32_t X, int32_t Y);
    void SetGridPos(int32_t GX, int32_t GY); // the region is not touched
    // Repaints the lit layer from the lit lights of FLights; Light (may be null) gets its flag
    // first, and when it is lit a fresh region.
    static void SetLit(TLight* Light, bool Lit);
    // The border of the region as a band in the highlight colour on the overlay (cleared first).
    void ShowRegionOutline();

    int32_t FPixelX = 0;
    int32_t FPixelY = 0;
    int32_t FGridX = -1; // -1 until first placed
    int32_t FGridY = -1;
    TOwnedLayer<TBitmapLayer> FLayer;
    std::unique_ptr<TPolygon> FRegion;
    bool FLit = false;
};

using TLightList = std::vector<std::unique_ptr<TLight>>;

class TfrmBrivo : public TQORForm, public Ui::frmBrivo {
    Q_OBJECT
public:
    explicit TfrmBrivo(const TVariant& Variant, QWidget* Parent = nullptr);
    ~TfrmBrivo() override;

    // The solution-checking interface.
    void EvaluateSolution(const TNameValueTree* Solution, TNameValueTree* Result,
                          std::string& Error) override;
    int32_t CompareResults(const TNameValueTree* A, const TNameValueTree* B) override;

    const TVariant& Variant() const { return FVariant; }

    // Plan, pictures and layers (brivo_field.cpp).
    static void SetAlpha(TBitmap32& Bitmap, uint8_t Alpha);
    static int32_t GridToPixel(int32_t I);
    static int32_t PixelToGridX(int32_t P);
    static int32_t PixelToGridY(int32_t P);
    void FitToMap();
    TBitmapLayer* CreateLayer(int32_t Left, int32_t Top, int32_t Width, int32_t Height);
    void CreateLayers();

    // Lifecycle and texts (brivo_lifecycle.cpp).
    void FormCreate();
    void FormShow() override;
    void FormDestroy() override;
    void FormDestroyStores() override;
    void LocalizeTexts();

    // Coverage, record, solutions and commands (brivo_stats.cpp).
    long double LitArea();
    // Whether Light is one of FLights.
    bool holdsLight(const TLight* Light) const;
    // The cached regions of the lights of FLights, lit or not, in list order.
    std::vector<const TPolygon*> CachedRegions() const;
    void UpdateStats(bool SaveState);
    void SaveSolution(TNameValueTree* Store);
    void LoadSolution(const TNameValueTree* Store);
    void WriteRecordCertificate();
    void btClearClick();
    void btLoadClick();
    void btSaveClick();
    void btShowRecordClick();
    void N2Click();
    void N4Click();
    void N5Click();
    void N7Click();
    void N8Click();
    void N9Click();

    // Mouse editing and the hint (brivo_mouse.cpp). Sender, Shift and Layer are not used.
    void ClearHover();
    void imgFieldMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y,
                           TCustomLayer* Layer);
    void imgFieldMouseDown(QObject* Sender, TMouseButton Button, Qt::KeyboardModifiers Shift, int X,
                           int Y, TCustomLayer* Layer);
    void imgFieldMouseUp(QObject* Sender, TMouseButton Button, Qt::KeyboardModifiers Shift, int X,
                         int Y, TCustomLayer* Layer);
    void imgFieldMouseLeave(QObject* Sender);
    void btHintMouseDown(QObject* Sender, TMouseButton Button, Qt::KeyboardModifiers Shift, int X,
                         int Y);
    void btHintMouseUp(QObject* Sender, TMouseButton Button, Qt::KeyboardModifiers Shift, int X,
                       int Y);

    // Picture lists of the layout: sprites and maps of both variants.
    TBitmap32List imlPoints1;
    TBitmap32List imlMap1;
    TBitmap32List imlMap2;
    TBitmap32List imlPoints2;

    // Drawing state: the four field layers belong to imgField's layer collection.
    TBitmapLayer* FWallsLayer = nullptr;      // walls in the lit picture, lattice lines
    TBitmapLayer* FBackgroundLayer = nullptr; // the dark picture
    TBitmapLayer* FOverlayLayer = nullptr;    // the hint and the region band
    TBitmapLayer* FLitLayer = nullptr;        // the lit regions
    // Task state: the placed lights, in the order of placing or loading.
    std::unique_ptr<TLight> FPreviewLight; // marker on the hovered free point; never listed
    TLightList FLights;
    // Interaction state. Neither pointer owns: FHoverLight is a light of FLights; FDragLight
    // is one of FLights or the new light held in FNewLight.
    TLight* FHoverLight = nullptr;
    TLight* FDragLight = nullptr;
    std::unique_ptr<TLight> FNewLight; // a new light while it is dragged, not yet listed
    int32_t FHoverX = -1;
    int32_t FHoverY = -1;
    bool FDropBlocked = false;
    // The plan: the map's analysis, made once at creation before anything is sized from it.
    // The wall rectangles and outlines, the floor and its area, and where a light may stand
    // are all its.
    TBitmap32* FMap = nullptr; // bitmap 0 of the map list itself
    TPlan FPlan;

    std::unique_ptr<TAffineTransformation> FGridTransform;
    std::unique_ptr<TBitmapPolygonFiller> FLitFiller;
    // Paints FLitLayer: keeps, per pixel, how many lit regions cover it.
    std::unique_ptr<TLitCanvas> FLitCanvas;
    // Score.
    long double FCoverage = 0;
    int32_t FLightCount = 0;
    int32_t FRecord = -1;
    // The framework's (not owned).
    TQORLocalization* FLocalization = nullptr;
    TNameValueTree* FAutosaveStore = nullptr;
    TNameValueTree* FRecordStore = nullptr;
    TBitmap32List* FMapList = nullptr;
    TBitmap32List* FSpriteList = nullptr;

private:
    // brivo_lifecycle.cpp
    void wireControls();
    void loadPictures();
    static void setLabelText(QLabel* Label, const QString& Text);
    // Every light the window owns, then the canvas; the window is no longer frmBrivo.
    void releaseLights();
    // brivo_mouse.cpp
    // Ends the hover: the hovered light gets its placed sprite back (unless it is about to go),
    // the marker hides, no point is hovered or refuses a drop, and the overlay is cleared.
    void endHover(bool LightStays);
    // What the lattice point shows and whether a drop there is refused, for the lights as they
    // are and the light in the hand.
    THoverView hoverViewAt(int32_t X, int32_t Y) const;
    // In debug builds: FHoverLight is one of FLights, FDragLight one of FLights or FNewLight,
    // the dragged light is never the hovered one, and the marker shows only on a free point.
    void checkMouseState() const;
    // brivo_stats.cpp
    // Before lights are destroyed: drops FHoverLight and FDragLight where they point at Light
    // (at any light of FLights for null), ending the hover without touching the light, so no
    // later mouse event reaches it.
    void ForgetLights(const TLight* Light = nullptr);
    // Destroys every light of FLights, the references to them dropped first.
    void ClearLights();

    const TVariant FVariant;
};

// Unit variables.
extern TfrmBrivo* frmBrivo; // the one window, set before its creation handler runs
extern int32_t MapWidth;
extern int32_t MapHeight;
extern bool ShowStatementOnFirstShow;
