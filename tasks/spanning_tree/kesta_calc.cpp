// Recalculation of the tree, the record and the solution-checking interface.
#include <QLabel>
#include <QPushButton>

#include "Climber_Thread.h"
#include "kesta_texts.h"
#include "main.h"
#include "shell_ui.h"

using kestatext::captionAndNumber;
using kestatext::lookup;

void TfrmKesta::solveBlocked(const TPointArray& Points, int32_t N) {
    // No input reaches the window while the solver pumps messages, so no second calculation
    // can start inside this one.
    setWindowEnabled(false);
    ++FCalculating;
    BlackBox::SolvePoints(&Points[1], N, 2);
    --FCalculating;
    setWindowEnabled(true);
}

void TfrmKesta::Recalculate(bool ForField, bool CheckRecord) {
    if (FPointCount < 2) {
        hideMarkers();
        SaveAutosave();
    }
    if (ForField) {
        if (FPointCount < 2) return;
        setWindowEnabled(false);
        setReCalcEnabled(false);
        FClimberAllowed = false;
        hideMarkers();
        FClimber.reset(); // the marker thread ends before the points and edges are rewritten
        FPoints->CopyToForm();
        const int32_t n = FPointCount;
        ++FCalculating;
        BlackBox::SolvePoints(&FCurPoints[1], n, 2);
        --FCalculating;
        // The field keeps its own copy of the tree: record mode solves with the same tables.
        for (int32_t k = 1; k < n; ++k)
            FCurEdges[k] = BlackBox::ResultEdges[k];
        const long double length = BlackBox::ResultLength;
        DrawTree();
        FClimberAllowed = true;
        FClimber = std::make_unique<TClimber>(false, 2);
        setWindowEnabled(true);
        FCurLength = length;
        FLocalization = GetTaskLocalization();
        showLength(lblCurrentLength, "/form/curLength", FCurLength);
        if (FCurLength > 0 && FPointCount == MaxFieldPoints && CheckRecord) this->CheckRecord();
        if (FCurLength > 0) SaveAutosave();
    } else {
        solveBlocked(FRecordPoints, FRecordCount);
        FRecordLength = FRecordCount < 2 ? 0 : BlackBox::ResultLength;
    }
    closeIfRequested();
}

void TfrmKesta::CheckRecord() {
    FLocalization = GetTaskLocalization();
    TNameValueTree* S = GetRecordStore();
    if (!S) return;
    const int32_t n = S->ReadInteger("points/count", 0, 0);
    const long double L = S->ReadFloat("points/length", 0, 0);
    bool write = false;
    if (n == 0 && L == 0) {
        write = true; // no record stored yet
    } else if (n >= 1) {
        lblRecord->setEnabled(true);
        write = FCurLength > BestLength;
    }
    if (!write) return;

    lblRecord->setEnabled(true);
    FPoints->CopyToForm();
    S->WriteInteger("points/count", FPointCount, 0);
    S->WriteFloat("points/length", FCurLength, 0);
    for (int32_t i = 1; i <= FPointCount; ++i) {
        S->WriteInteger("points/x_pos", FCurPoints[i].X, i);
        S->WriteInteger("points/y_pos", FCurPoints[i].Y, i);
    }
    S->Flush();
    BestLength = FCurLength;
    showLength(lblRecord, "/form/record", FCurLength);
    if (UiReady) {
        WriteCertificateLine(
            captionAndNumber(lookup(FLocalization, "/form/certificate-line"), FCurLength / 13));
        shell::MessageBoxA(this, lookup(FLocalization, "/messages/newRecord"),
                           lookup(FLocalization, "/form/caption"),
                           shell::MB_OK | shell::MB_ICONINFORMATION);
    }
}

void TfrmKesta::LoadRecord(bool ToField) {
    FLocalization = GetTaskLocalization();
    TNameValueTree* S = GetRecordStore();
    if (!S) return;
    int32_t n = S->ReadInteger("points/count", 0, 0);
    if (n < 0 || n > MaxFieldPoints) n = 0;
    if (!ToField) {
        FRecordCount = n;
        for (int32_t i = 1; i <= n; ++i) {
            const int32_t x = SnapToGridX(S->ReadInteger("points/x_pos", 0, i));
            const int32_t y = SnapToGridY(S->ReadInteger("points/y_pos", 0, i));
            FRecordPoints[i] = {x, y};
        }
        Recalculate(false, false);
        if (FRecordLength > 0) {
            BestLength = FRecordLength;
            showLength(lblRecord, "/form/record", FRecordLength);
            lblRecord->setEnabled(true);
        }
    } else {
        FPointCount = n;
        addPointsFromStore(S, n);
        setCaption(lblPoints, "/form/pointsOnDesk", " " + std::to_string(n));
        Recalculate(true, false);
        if (FCurLength > 0) {
            BestLength = FCurLength;
            showLength(lblRecord, "/form/record", FCurLength);
            lblRecord->setEnabled(true);
        }
    }
}

long double TfrmKesta::EvaluateTree(TNameValueTree* Solution) {
    int32_t n = Solution ? Solution->ReadInteger("points/count", 0, 0) : 0;
    if (n < 0 || n > BlackBox::MaxPoints) n = 0;
    FRecordCount = n;
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t x = SnapToGridX(Solution->ReadInteger("points/x_pos", 0, i));
        const int32_t y = SnapToGridY(Solution->ReadInteger("points/y_pos", 0, i));
        FRecordPoints[i] = {x, y};
    }
    Recalculate(false, false);
    return FRecordLength;
}

void TfrmKesta::EvaluateSolution(TNameValueTree* Solution, TNameValueTree* Result,
                                 std::string& Error) {
    const long double len = EvaluateTree(Solution) / 13;
    WriteCertificateLine(captionAndNumber(lookup(FLocalization, "/form/certificate-line"), len));
    if (Result) Result->WriteFloat("points/length", len, 0);
    Error = len <= 0 ? "nonpositive result" : "";
}

int32_t TfrmKesta::CompareResults(TNameValueTree* A, TNameValueTree* B) {
    const long double a = A ? A->ReadFloat("points/length", 0, 0) : 0;
    const long double b = B ? B->ReadFloat("points/length", 0, 0) : 0;
    if (a < b) return -1;
    if (a == b) return 0;
    return 1;
}
