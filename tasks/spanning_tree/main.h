// Kesta1's one window: the field of grid points, its spanning tree, the record, the files.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "BlackBox.h"
#include "QORAPI.h"
#include "graphics/graphics.h"
#include "points.h"
#include "ui_frmKesta.h"

class TClimber;

// One marker layer for each edge of a tree of the most points the field holds.
inline constexpr int32_t MarkerLayerCount = MaxFieldPoints - 1;

// Pictures of imlPoints.
enum : int32_t {
    picMarker = 2,
    picDotPattern = 5,
    picCursor = 6,
    picPoint = 7,
    picDragged = 8,
    picBackground = 9,
};

using TEdgeArray = BlackBox::TEdge[BlackBox::MaxPoints + 1]; // entries 1 to 49

// The window's pictures as the program ships them: the rows of imlPoints in their order.
std::span<const PictureSetup> KestaPictures();

class TfrmKesta : public TQORForm, public Ui::frmKesta {
    Q_OBJECT
public:
    // Pictures: the rows of imlPoints. A picture that cannot be read or has the wrong size makes
    // the creation throw std::runtime_error, and then nothing of the window is left behind.
    explicit TfrmKesta(QWidget* Parent = nullptr,
                       std::span<const PictureSetup> Pictures = KestaPictures());
    ~TfrmKesta() override;

    // The solution-checking interface.
    void EvaluateSolution(const TNameValueTree* Solution, TNameValueTree* Result,
                          std::string& Error) override;
    int32_t CompareResults(const TNameValueTree* A, const TNameValueTree* B) override;

    // Field layers and drawing.
    void CreateLayers();
    TBitmapLayer* CreateLayer();
    void PrepareField(TBitmapLayer* Layer);
    void LayerPaint(TCustomLayer* Sender, TBitmap32& Buffer);
    void DrawTree();

    // Recalculation, record and checking.
    void Recalculate(bool ForField, bool CheckRecord);
    void CheckRecord();
    void LoadRecord(bool ToField);
    long double EvaluateTree(const TNameValueTree* Solution);

    // Mouse editing.
    void LayerMouseDown(TCustomLayer* Sender, TMouseButton Button, int X, int Y);
    void LayerMouseUp(TCustomLayer* Sender, TMouseButton Button, int X, int Y);
    void ImgViewMouseMove(int X, int Y);
    void ImgViewMouseLeave();
    void lblRecordMouseDown();
    void lblRecordMouseMove();
    void lblRecordMouseUp();
    void lblRecordMouseLeave();

    // Point-set files and autosave.
    void SaveSolution();
    void LoadSolution();
    void SaveAutosave();
    void RestoreAutosave();

    // Lifecycle, commands, settings, texts.
    void FormCreate();
    void FormShow() override;
    void FormDestroy() override;
    void FormDestroyStores() override;
    bool ResetDesk(bool Ask);
    void LoadSettings();
    void SaveSettings();
    void LocalizeTexts();
    void btnClearClick();
    void btnLoadClick();
    void btnSaveClick();
    void btnReCalcClick();
    void chkAutoClick();
    void chkClimberClick();
    void lblRecordClick();
    void N2Click();
    void N4Click();
    void N5Click();
    void N7Click();
    void N8Click();
    void N9Click();

    // The layout's controls come with the layout class (owned by the window through Qt); the
    // menu's two separators are no controls of their own.
    QAction *N3 = nullptr, *N6 = nullptr;
    std::unique_ptr<TBitmap32List> imlPoints;

    // The window's state. Public: the marker thread reaches it through frmKesta, and the checks
    // read it.
    std::unique_ptr<TPolygon32> FWorkPolygon;
    std::unique_ptr<TPolygon32> FGrownPolygon; // only while a drawing step fills it
    std::unique_ptr<TBitmapPolygonFiller> FDotFiller;
    // The field's layers: in ImgView's collection, each owned by its handle.
    TOwnedLayer<TBitmapLayer> FGridLayer;
    std::unique_ptr<TPoint> FCursorPoint;
    std::unique_ptr<TPointsContainer> FPoints;
    int32_t FRecordCount = 0;
    long double FCurLength = 0;    // pixels; 0 while the shown result is stale
    long double FRecordLength = 0; // pixels
    bool FDragActive = false;
    bool FPointsChanged = false;
    TQORLocalization* FLocalization = nullptr; // not owned
    std::unique_ptr<TClimber> FClimber;
    std::vector<TOwnedLayer<TRotLayer>> FMarkerLayers; // 18
    std::atomic<bool> FClimberAllowed{false};
    TPointArray FCurPoints{};
    TPointArray FRecordPoints{};
    std::atomic<int32_t> FPointCount{0};
    TOwnedLayer<TBitmapLayer> FPointsLayer;
    TOwnedLayer<TBitmapLayer> FResultLayer;
    // The field's tree: its edges as solved for FCurPoints. The solver's own result also
    // serves record mode, so the drawing and the marker thread read this copy instead.
    TEdgeArray FCurEdges{};
    // Mirrors of two control states for the marker thread, which must not touch widgets.
    std::atomic<bool> FClimberTicked{false};
    std::atomic<bool> FReCalcEnabled{true};
    // False while a calculation runs: input to the window is held back.
    bool WindowEnabled() const { return FInputBlocked == 0; }

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    void setReCalcEnabled(bool Enabled);
    void wireControls();
    void loadPictures(std::span<const PictureSetup> Pictures);
    void showLength(QLabel* Label, const std::string& Key, long double Pixels);
    void setCaption(QLabel* Label, const std::string& Key, const std::string& Tail);
    // A message box of the window: the text of Key under the window's caption.
    int messageBox(const std::string& Key, uint32_t Flags);
    // The grid node a pixel of the view snaps to, and the first point on a node (or -1).
    TGridNode nodeAt(int32_t X, int32_t Y) const;
    int32_t indexAt(TGridNode P) const;
    // Stored positions onto the field, snapped to the grid.
    void addPoints(const std::vector<BlackBox::TPointPair>& Points);
    // Stored positions, snapped, as the record mode's point list.
    void setRecordPoints(const std::vector<BlackBox::TPointPair>& Points);
    // Entries 1 to FPointCount of FCurPoints.
    std::span<const BlackBox::TPointPair> curPoints() const {
        return {&FCurPoints[1], std::size_t(FPointCount.load())};
    }
    // Holds back input while the solver pumps messages.
    void solveBlocked(const TPointArray& Points, int32_t N);
    // The store work of a calculation for the field of FCurPoints' first N entries, without a
    // window: the record (and its certificate) and the autosave as the finished calculation
    // leaves them, for an exit() from inside the solver's pump.
    void storeFieldTree(int32_t N, bool CheckRecord);
    // The part of CheckRecord that decides and writes the record store; the window's part (the
    // label, the boxes) follows from the answer. TellNotStored: taken, but the store could not
    // be written and the player is to hear of it.
    enum class TRecordTaken { NoStore, Kept, Taken, TellNotStored };
    TRecordTaken takeRecord();
    void hideMarkers();
    void wipeTree();
    void eraseCursor();
    void drawAtCursor(int32_t Picture);
    void redrawPoints();

    // Undoes a creation that threw after the unit variables took the window.
    void abandonCreation();
    void closeIfRequested();
    // The marker thread for the tree as drawn; the old worker has ended before the new one
    // starts, so at most one ever runs.
    void startClimber();

    // While an InputHold lives the window takes no input (holds nest). Unlike
    // QWidget::setEnabled this leaves the controls' look alone, so a calculation does not
    // repaint the whole window twice; the blocker is installed only meanwhile.
    class InputHold;
    // While a CalculationScope lives a close of the window waits for the calculation's end.
    class CalculationScope;

    int FCalculating = 0;
    int FInputBlocked = 0;
    QObject* FBlocker = nullptr;      // children of the window; the blocker is installed
    QObject* FRecordFilter = nullptr; // during calculations (the solver's pump runs events)
    bool FCloseRequested = false;
    // The check boxes show the stored settings: until then the window's end writes none, so an
    // end in the middle of the start keeps the player's.
    bool FSettingsLoaded = false;
};

// Unit variables.
extern TfrmKesta* frmKesta; // the one window
extern int32_t DragOrigX;
extern int32_t DragOrigY;
extern int32_t DragIndex;
extern bool UiReady;
extern long double BestLength;
