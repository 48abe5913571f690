// Coverage, record, the light-set stores, the commands and the solution-checking interface.
#include <algorithm>
#include <string>

#include "BrivoForm.h"
#include "brivo_coverage.h"
#include "brivo_lightset.h"
#include "help/help_window.h"
#include "shell/system_locale.h"
#include "stores/task_texts.h"

using qortext::lookup;

bool TfrmBrivo::holdsLight(const TLight* Light) const {
    return std::any_of(FLights.begin(), FLights.end(),
                       [Light](const auto& L) { return L.get() == Light; });
}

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
    FCoverage = CoveragePercent(LitArea(), FPlan.FloorArea());
    FLightCount = int32_t(FLights.size());
    const bool full = IsFullCoverage(FCoverage);
    // The separator that the stores and Kesta1's texts use, so both programs write it alike.
    const QString separator = qortext::screen(std::string(1, syslocale::decimalSeparator()));
    setLabelText(lbLight, CoverageText(FCoverage, separator));
    setLabelText(lbPoints, QString::number(FLightCount));
    if (SaveState) SaveSolution(FAutosaveStore);
    if (IsNewRecord(full, FRecord, FLightCount)) {
        FRecord = FLightCount;
        if (FRecordStore &&
            WriteRecord([this](TNameValueTree& Store) { SaveSolution(&Store); },
                        CertificateLine(lookup(FLocalization, "data/points"), FRecord),
                        isVisible()) == TRecordWrite::TellNotStored)
            // The record stays in memory and is written again at the end.
            MessageDialog(lookup(FLocalization, "dialogs/recordNotSaved"), mkError);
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

void TfrmBrivo::LoadSolution(const TNameValueTree* Store) {
    if (!Store) return;
    // Only points a light may stand on, once each.
    const TLightSet set = ReadLightSet(*Store, FPlan);
    if (!set.Present) return;
    ClearLights();
    // Lit together: one repaint computes every region and paints it, which leaves the lit
    // layer as lighting them one after another would, without a pass over the list per light.
    FLights.reserve(set.Lights.size());
    for (const TLightPos& p : set.Lights) {
        auto light = std::make_unique<TLight>();
        light->SetGridPos(p.X, p.Y);
        light->SetSprite(FSpriteList->Bitmap(SpritePlaced));
        light->FLit = true;
        FLights.push_back(std::move(light));
    }
    TLight::SetLit(nullptr, true);
    UpdateStats(false);
}

void TfrmBrivo::WriteRecordCertificate() {
    WriteCertificateLine(CertificateLine(lookup(FLocalization, "data/points"), FRecord));
}

void TfrmBrivo::ForgetLights(const TLight* Light) {
    const auto doomed = [&](const TLight* L) { return L && (Light ? L == Light : holdsLight(L)); };
    if (doomed(FDragLight)) FDragLight = nullptr;
    // The light about to go keeps its sprite; a marker on a free point goes too, as the lights
    // around it change.
    if (!Light || FHoverLight == Light) endHover(false);
}

void TfrmBrivo::ClearLights() {
    ForgetLights();
    // Out of the list first, so that the lights' repaints find none left to paint; the lit
    // layer is then empty at once instead of losing one region after another.
    TLightList doomed = std::move(FLights);
    FLights.clear();
    if (FLitCanvas) FLitCanvas->Clear();
    while (!doomed.empty())
        doomed.pop_back();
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
    {
        // A new record that cannot be stored is told in a box while the lights load: the
        // autosave below still gets them when an exit() ends the box's loop.
        const TOwedStoreWork owed(*this, [this] { SaveSolution(FAutosaveStore); });
        LoadSolution(store.get());
    }
    store.reset();
    UpdateStats(true);
}

void TfrmBrivo::btSaveClick() {
    bool chosen = false;
    std::unique_ptr<TNameValueTree> store = SaveDialogStore(&chosen);
    if (!store) {
        // A chosen file that cannot be taken as a store (a pipe, one too large or unreadable)
        // is not written, and the player hears so as of any failed write; a cancel is silent.
        if (chosen) MessageDialog(lookup(FLocalization, "dialogs/savingFailed"), mkError);
        return;
    }
    SaveSolution(store.get());
    if (!store->Flush()) {
        // The store writes its file once more as it goes, also when an exit() ends the box's
        // loop.
        const TOwedStoreWork owed(*this, [&store] { store.reset(); });
        MessageDialog(lookup(FLocalization, "dialogs/savingFailed"), mkError);
    }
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

void TfrmBrivo::EvaluateSolution(const TNameValueTree* Solution, TNameValueTree* Result,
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

int32_t TfrmBrivo::CompareResults(const TNameValueTree* A, const TNameValueTree* B) {
    return CompareLightResults(A, B);
}
