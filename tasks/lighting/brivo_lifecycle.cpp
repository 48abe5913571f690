// The window's life: creation in its fixed steps, texts, showing and destruction.
#include <QMouseEvent>

#include "BrivoForm.h"
#include "help/help_window.h"
#include "stores/task_texts.h"

TfrmBrivo* frmBrivo = nullptr;
int32_t MapWidth = 0;
int32_t MapHeight = 0;
bool ShowStatementOnFirstShow = true;

static void initLightingResources() {
    Q_INIT_RESOURCE(lighting);
}

namespace {

// The hint button reports press and release of any mouse button, and still works as a button.
// Qt hands a disabled button's events to its filters too: a disabled one reports none.
class HintButtonFilter : public QObject {
public:
    explicit HintButtonFilter(TfrmBrivo* Form) : QObject(Form), form_(Form) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (!static_cast<QWidget*>(Watched)->isEnabled()) return false;
        const QEvent::Type t = Event->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease &&
            t != QEvent::MouseButtonDblClick)
            return false;
        auto* me = static_cast<QMouseEvent*>(Event);
        TMouseButton b;
        if (!ToMouseButton(me->button(), b)) return false;
        const QPoint p = me->position().toPoint();
        if (t == QEvent::MouseButtonRelease)
            form_->btHintMouseUp(Watched, b, me->modifiers(), p.x(), p.y());
        else
            form_->btHintMouseDown(Watched, b, me->modifiers(), p.x(), p.y());
        return false;
    }

private:
    TfrmBrivo* form_;
};

} // namespace

TfrmBrivo::TfrmBrivo(const TVariant& Variant, QWidget* Parent)
    : TQORForm(Parent), FVariant(Variant) {
    initLightingResources();
    setupUi(this);
    setTaskWindowFlags();
    setTahomaFont(11);
    pnlControl->setFont(tahomaFont(13, pnlControl->font()));
    // A picture that cannot be read throws here, before anything outside the window knows it.
    loadPictures();
    wireControls();
    // Lights reach the window through the unit variable, and creation already makes lights.
    // (Inside the class the bare name is the layout class's.)
    ::frmBrivo = this;
    try {
        FormCreate();
    } catch (...) {
        // No destructor runs for a window that was never made: its lights go here, while
        // the layers they leave are still there, and the unit variable forgets the window.
        releaseLights();
        throw;
    }
}

TfrmBrivo::~TfrmBrivo() {
    destroyOnce();
    releaseLights();
}

void TfrmBrivo::releaseLights() {
    // Lights repaint the lit layer as they go, so they go while the layers and the canvas are
    // still there; the layers themselves belong to imgField.
    FDragLight = nullptr;
    FNewLight.reset();
    ClearLights();
    FPreviewLight.reset();
    FLitCanvas.reset();
    if (::frmBrivo == this) ::frmBrivo = nullptr;
}

void TfrmBrivo::loadPictures() {
    // Only the lists of this program's variant are filled; nothing reads the other two.
    TBitmap32List& maps = FVariant.Level == 1 ? imlMap1 : imlMap2;
    TBitmap32List& sprites = FVariant.Level == 1 ? imlPoints1 : imlPoints2;
    const PictureSetup mapTable[] = {
        {FVariant.MapList[MapCells], 0, 0, dmOpaque},
        {FVariant.MapList[MapDark], 0, 0, dmOpaque},
        {FVariant.MapList[MapLit], 0, 0, dmOpaque},
    };
    maps.AddFromTable(mapTable);
    // Colour-key transparency on a key no sprite pixel has: drawn, a sprite is copied exactly.
    constexpr TColor32 key = 0xFFFF00FF;
    const PictureSetup spriteTable[] = {
        {FVariant.SpriteList[SpriteFree], 26, 26, dmTransparent, key},
        {FVariant.SpriteList[SpritePlaced], 26, 26, dmTransparent, key},
        {FVariant.SpriteList[SpriteRefused], 20, 20, dmTransparent, key},
        {FVariant.SpriteList[SpriteHighlighted], 26, 26, dmTransparent, key},
        {FVariant.SpriteList[SpriteDragged], 26, 26, dmTransparent, key},
    };
    sprites.AddFromTable(spriteTable);
}

void TfrmBrivo::wireControls() {
    imgField->OnMouseMove = [this](int X, int Y) {
        imgFieldMouseMove(imgField, QGuiApplication::keyboardModifiers(), X, Y, nullptr);
    };
    imgField->OnMouseDown = [this](TMouseButton B, int X, int Y, TCustomLayer* L) {
        imgFieldMouseDown(imgField, B, QGuiApplication::keyboardModifiers(), X, Y, L);
    };
    imgField->OnMouseUp = [this](TMouseButton B, int X, int Y, TCustomLayer* L) {
        imgFieldMouseUp(imgField, B, QGuiApplication::keyboardModifiers(), X, Y, L);
    };
    imgField->OnMouseLeave = [this] { imgFieldMouseLeave(imgField); };
    btHint->installEventFilter(new HintButtonFilter(this));

    connect(btClear, &QPushButton::clicked, this, [this] { btClearClick(); });
    connect(btLoad, &QPushButton::clicked, this, [this] { btLoadClick(); });
    connect(btSave, &QPushButton::clicked, this, [this] { btSaveClick(); });
    connect(btShowRecord, &QPushButton::clicked, this, [this] { btShowRecordClick(); });
    connect(N2, &QAction::triggered, this, [this] { N2Click(); });
    connect(N4, &QAction::triggered, this, [this] { N4Click(); });
    connect(N5, &QAction::triggered, this, [this] { N5Click(); });
    connect(N7, &QAction::triggered, this, [this] { N7Click(); });
    connect(N8, &QAction::triggered, this, [this] { N8Click(); });
    connect(N9, &QAction::triggered, this, [this] { N9Click(); });
}

void TfrmBrivo::FormCreate() {
    StartTask(2009, "Brivo", FVariant.Level);
    FMapList = FVariant.Level == 1 ? &imlMap1 : &imlMap2;
    FSpriteList = FVariant.Level == 1 ? &imlPoints1 : &imlPoints2;
    FMap = FMapList->Bitmap(MapCells);
    // Wall rectangles, outlines, walls and floor, the cells beyond the edge read as floor. A map
    // that cannot be traced fails here, before the window is sized or any layer made.
    FPlan = TPlan(*FMap);
    MapWidth = FPlan.Width();
    MapHeight = FPlan.Height();
    FitToMap();
    CreateLayers();
    FLights.clear();
    FPreviewLight = std::make_unique<TLight>();
    FPreviewLight->SetVisible(false);
    FPreviewLight->SetSprite(FSpriteList->Bitmap(SpriteFree));
    endHover(false);
    FGridTransform = std::make_unique<TAffineTransformation>();
    FGridTransform->Scale(10, 10);
    FGridTransform->Translate(10, 10);
    FLitFiller = std::make_unique<TBitmapPolygonFiller>();
    TBitmap32* lit = FMapList->Bitmap(MapLit);
    lit->SetDrawMode(dmBlend);
    FLitFiller->Pattern = lit;
    FLitCanvas = std::make_unique<TLitCanvas>(*FLitLayer->Bitmap(), *lit, *FGridTransform);
    // The lit picture is still opaque: the walls layer gets the walls as they look lit, which
    // also hides the lattice lines inside walls (and leaves floor that a wall encloses alone).
    FPlan.Walls().GetPolygon32()->DrawFill(*FWallsLayer->Bitmap(), *FLitFiller,
                                           FGridTransform.get());
    SetAlpha(*lit, FVariant.LitAlpha);
    SetFieldSize(MapWidth, MapHeight);
    FRecord = -1;
    FAutosaveStore = GetAutosaveStore();
    FRecordStore = GetRecordStore();
    FLocalization = GetTaskLocalization();
    LocalizeTexts();
    // The record store first, so that its lights, when they light the whole floor, count as
    // the record again; the autosaved work then replaces them on the plan.
    LoadSolution(FRecordStore);
    LoadSolution(FAutosaveStore);
    UpdateStats(true);
    // Whoever reads the map itself from now on finds walls beyond its edge, as the plan's
    // rules do.
    FMap->SetOuterColor(WallColor);
}

void TfrmBrivo::LocalizeTexts() {
    // Each control gets at most the first MaxControlText characters, as Kesta1's do.
    auto text = [this](const char* Key) { return qortext::controlText(FLocalization, Key); };
    setWindowTitle(text("title"));
    N1->setTitle(text("action/file"));
    N2->setText(text("action/clear"));
    N4->setText(text("action/load"));
    N5->setText(text("action/save"));
    N7->setText(text("action/exit"));
    N8->setText(text("action/statement"));
    N9->setText(text("action/usermanual"));
    setLabelText(lbPressAndHold, text("action/leftHint"));
    btHint->setText(text("action/left"));
    btClear->setText(text("action/clear"));
    btLoad->setText(text("action/load"));
    btSave->setText(text("action/save"));
    btShowRecord->setText(text("action/gotoRecord"));
    setLabelText(lbRecordCaption, text("data/record"));
    setLabelText(lbPointsCaption, text("data/points"));
    setLabelText(lbLightCaption, text("data/light"));
}

void TfrmBrivo::setLabelText(QLabel* Label, const QString& Text) {
    // The labels size themselves to their text, as "100,00%" is wider than the layout's.
    Label->setText(Text);
    Label->adjustSize();
}

void TfrmBrivo::FormShow() {
    HideSplash(this);
    if (ShowStatementOnFirstShow) {
        // Cleared first: the statement is modal, and a showing while it is up is no first one.
        ShowStatementOnFirstShow = false;
        ShowStatement(false);
    }
}

void TfrmBrivo::FormDestroy() {
    FormDestroyStores();
}

void TfrmBrivo::FormDestroyStores() {
    if (FAutosaveStore) FAutosaveStore->Flush();
}
