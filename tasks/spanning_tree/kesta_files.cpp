// Point sets in solution files and in the autosave store.
#include <QCheckBox>

#include "kesta_texts.h"
#include "main.h"
#include "shell_ui.h"

using kestatext::lookup;

namespace {
// Count, length and the points in list order, in the point-set format.
void writePointSet(TNameValueTree* S, const TPointArray& Points, int32_t N, long double Length) {
    S->WriteInteger("points/count", N, 0);
    S->WriteFloat("points/length", Length, 0);
    for (int32_t i = 1; i <= N; ++i) {
        S->WriteInteger("points/x_pos", Points[i].X, i);
        S->WriteInteger("points/y_pos", Points[i].Y, i);
    }
}
} // namespace

void TfrmKesta::addPointsFromStore(TNameValueTree* Store, int32_t N) {
    for (int32_t i = 1; i <= N; ++i) {
        const int32_t x = SnapToGridX(Store->ReadInteger("points/x_pos", 0, i));
        const int32_t y = SnapToGridY(Store->ReadInteger("points/y_pos", 0, i));
        FPoints->Add(std::make_unique<TPoint>(FPointsLayer, x, y, picPoint));
    }
}

void TfrmKesta::SaveSolution() {
    if (!FPoints) return;
    FLocalization = GetTaskLocalization();
    if (FPointCount == 0) {
        shell::MessageBoxA(this, lookup(FLocalization, "/messages/emptyDesk"),
                           lookup(FLocalization, "/form/caption"),
                           shell::MB_OK | shell::MB_ICONWARNING);
        return;
    }
    std::unique_ptr<TNameValueTree> store = SaveDialogStore();
    if (!store) return;
    FPoints->CopyToForm();
    writePointSet(store.get(), FCurPoints, FPointCount, FCurLength);
    store->Flush();
    store.reset(); // writes the file once more
    shell::MessageBeep(shell::MB_ICONINFORMATION);
}

void TfrmKesta::LoadSolution() {
    FLocalization = GetTaskLocalization();
    if (FPointCount > 0) {
        const int answer = shell::MessageBoxA(this, lookup(FLocalization, "/messages/fullDesk"),
                                              lookup(FLocalization, "/form/caption"),
                                              shell::MB_YESNO | shell::MB_ICONWARNING);
        if (answer != shell::IDYES) return;
    }
    std::unique_ptr<TNameValueTree> store = LoadDialogStore();
    if (!store) return;
    const int32_t n = store->ReadInteger("points/count", 0, 0);
    if (n < 1 || n > MaxFieldPoints) {
        shell::MessageBoxA(this, lookup(FLocalization, "/messages/fileCorrupted"),
                           lookup(FLocalization, "/form/caption"),
                           shell::MB_OK | shell::MB_ICONERROR);
        return;
    }
    FPointCount = n;
    ResetDesk(false);
    CreateLayers();
    addPointsFromStore(store.get(), n);
    setCaption(lblPoints, "/form/pointsOnDesk", " " + std::to_string(n));
    if (chkAuto->isChecked()) Recalculate(true, true);
    store.reset(); // opened for reading only: the file stays as it was
    shell::MessageBeep(shell::MB_ICONINFORMATION);
}

void TfrmKesta::SaveAutosave() {
    TNameValueTree* S = GetAutosaveStore();
    if (!S) return;
    if (FPointCount != 0 && FPoints) {
        FPoints->CopyToForm();
        writePointSet(S, FCurPoints, FPointCount, FCurLength);
    } else {
        S->WriteInteger("points/count", 0, 0);
        S->WriteFloat("points/length", 0, 0);
    }
    S->Flush();
}

void TfrmKesta::RestoreAutosave() {
    TNameValueTree* S = GetAutosaveStore();
    if (!S) return;
    const int32_t n = S->ReadInteger("points/count", 0, 0);
    if (n < 1 || n > MaxFieldPoints) return;
    FPointCount = n;
    ResetDesk(false);
    CreateLayers();
    addPointsFromStore(S, n);
    setCaption(lblPoints, "/form/pointsOnDesk", " " + std::to_string(n));
    if (chkAuto->isChecked()) Recalculate(true, false);
}
