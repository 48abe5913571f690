// Coverage, record, the light-set stores, the commands and the solution-checking interface.
#include <QLocale>
#include <algorithm>

#include "BrivoForm.h"
#include "brivo_coverage.h"
#include "brivo_lightset.h"
#include "brivo_plan.h"
#include "cell_map.h"
#include "task_texts.h"

using qortext::lookup;

std::vector<const TPolygon*> TfrmBrivo::CachedRegions() const {
    std::vector<const TPolygon*> regions;
    regions.reserve(FLights.size());
    for (const auto& light : FLights)
        if (light->FRegion) regions.push_back(light->FRegion.get());
    return regions;
}

long double TfrmBrivo::LitArea() {
    return ::LitArea(CachedRegions());
}

void TfrmBrivo::UpdateStats(bool SaveState) {
    FCoverage = CoveragePercent(LitArea(), FFloorArea);
    FLightCount = int32_t(FLights.size());
    const bool full = IsFullCoverage(FCoverage);
    setLabelText(lbLight, CoverageText(FCoverage, QLocale().decimalPoint()));
    setLabelText(lbPoints, QString::number(FLightCount));
    if (SaveState) SaveSolution(FAutosaveStore);
    if (IsNewRecord(full, FRecord, FLightCount)) {
        FRecord = FLightCount;
        if (FRecordStore &&
            WriteRecord([this](TNameValueTree& Store) { SaveSolution(&Store); },
                        CertificateLine(lookup(FLocalization, "data/points"), FRecord),
                        isVisible()) == TRecordWrite::TellNotStored)
            MessageDialog(lookup(FLocalization, "dialogs/savingFailed"), mkError);
    }
    setLabelText(lbRecord, RecordText(FRecord));
}

void TfrmBrivo::SaveSolution(TNameValueTree* Store) {
    if (!Store) return;
    std::vector<TLightPos> lights;
    lights.reserve(FLights.size());
    for (const auto& light : FLights)
        lights.push_back({light->FGridX, light->FGridY});
    WriteLightSet(*Store, lights);
}

void TfrmBrivo::LoadSolution(TNameValueTree* Store) {
    if (!Store) return;
    // Only points a light may stand on, once each; cells beyond the map are walls here even
    // while the walls are being analysed.
    const Bitmap32CellMap cells(*FMap);
    const TLightSet set = ReadLightSet(*Store, MapWidth, MapHeight, [&cells](int32_t I, int32_t J) {
        return IsBlockedPoint(cells, I, J);
    });
    if (!set.Present) return;
    ClearLights();
    for (const TLightPos& p : set.Lights) {
        auto light = std::make_unique<TLight>();
        light->SetGridPos(p.X, p.Y);
        light->SetSprite(FSpriteList->Bitmap(SpritePlaced));
        TLight* raw = light.get();
        FLights.push_back(std::move(light));
        TLight::SetLit(raw, true);
    }
    UpdateStats(false);
}

void TfrmBrivo::WriteRecordCertificate() {
    WriteCertificateLine(CertificateLine(lookup(FLocalization, "data/points"), FRecord));
}

void TfrmBrivo::ForgetLights(const TLight* Light) {
    const auto doomed = [&](const TLight* L) {
        if (!L) return false;
        if (Light) return L == Light;
        return std::any_of(FLights.begin(), FLights.end(),
                           [L](const auto& P) { return P.get() == L; });
    };
    if (doomed(FDragLight)) FDragLight = nullptr;
    if (!Light || FHoverLight == Light) {
        // The hover ends as ClearHover ends it, except that the light keeps its sprite: it is
        // about to go. A marker on a free point goes too, as the lights around it change.
        if (!FHoverLight && FHoverX != -1 && FPreviewLight) FPreviewLight->SetVisible(false);
        FHoverLight = nullptr;
        FHoverX = -1;
        FHoverY = -1;
        if (FOverlayLayer) FOverlayLayer->Bitmap()->Clear(0x00000000);
    }
}

void TfrmBrivo::ClearLights() {
    ForgetLights();
    while (!FLights.empty()) {
        // Out of the list first, so that the light's repaint leaves its region out.
        std::unique_ptr<TLight> light = std::move(FLights.back());
        FLights.pop_back();
        light.reset();
    }
}

void TfrmBrivo::btClearClick() {
    if (!MessageDialog(lookup(FLocalization, "dialogs/clear"), mkConfirmation)) return;
    ClearLights();
    UpdateStats(true);
}

void TfrmBrivo::btLoadClick() {
    if (!MessageDialog(lookup(FLocalization, "dialogs/clear"), mkConfirmation)) return;
    std::unique_ptr<TNameValueTree> store = LoadDialogStore();
    if (!store) return;
    LoadSolution(store.get());
    store.reset();
    UpdateStats(true);
}

void TfrmBrivo::btSaveClick() {
    std::unique_ptr<TNameValueTree> store = SaveDialogStore();
    if (!store) return;
    SaveSolution(store.get());
    if (!store->Flush()) MessageDialog(lookup(FLocalization, "dialogs/savingFailed"), mkError);
}

void TfrmBrivo::btShowRecordClick() {
    if (!MessageDialog(lookup(FLocalization, "dialogs/gotoRecord"), mkConfirmation)) return;
    LoadSolution(FRecordStore);
    UpdateStats(true);
}

void TfrmBrivo::N2Click() {
    btClear->click();
}

void TfrmBrivo::N4Click() {
    btLoad->click();
}

void TfrmBrivo::N5Click() {
    btSave->click();
}

void TfrmBrivo::N7Click() {
    close();
}

void TfrmBrivo::N8Click() {
    ShowStatement(true);
}

void TfrmBrivo::N9Click() {
    ShowUserManual(true);
}

void TfrmBrivo::EvaluateSolution(TNameValueTree* Solution, TNameValueTree* Result,
                                 std::string& Error) {
    Error.clear();
    // With no record, a solution that lights the whole floor becomes the record while it loads.
    FRecord = -1;
    LoadSolution(Solution);
    const int32_t score = SolutionScore(FRecord, FCoverage, FVariant.FallbackScore);
    if (score == -1) {
        WriteCertificateLine("-");
        if (Result) WriteSolutionResult(*Result, -1);
        return;
    }
    if (Result) WriteSolutionResult(*Result, score);
    FRecord = score;
    WriteRecordCertificate();
}

int32_t TfrmBrivo::CompareResults(TNameValueTree* A, TNameValueTree* B) {
    return CompareLightResults(*A, *B);
}
