// Recalculation of the tree, the record and the solution-checking interface.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <optional>
#include <utility>

#include "Climber_Thread.h"
#include "kesta_files.h"
#include "main.h"
#include "shell/shell_ui.h"
#include "stores/task_texts.h"

using qortext::captionAndNumber;
using qortext::lookup;

class TfrmKesta::InputHold {
public:
    explicit InputHold(TfrmKesta& Form) : form_(Form) {
        if (form_.FInputBlocked++ == 0) qApp->installEventFilter(form_.FBlocker);
    }
    ~InputHold() {
        if (--form_.FInputBlocked == 0) qApp->removeEventFilter(form_.FBlocker);
    }
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

private:
    TfrmKesta& form_;
};

class TfrmKesta::CalculationScope {
public:
    explicit CalculationScope(TfrmKesta& Form) : form_(Form) { ++form_.FCalculating; }
    ~CalculationScope() { --form_.FCalculating; }
    CalculationScope(const CalculationScope&) = delete;
    CalculationScope& operator=(const CalculationScope&) = delete;

private:
    TfrmKesta& form_;
};

void TfrmKesta::solveBlocked(const TPointArray& Points, int32_t N) {
    // No input reaches the window while the solver pumps messages, so no second calculation
    // can start inside this one.
    const InputHold hold(*this);
    const CalculationScope calculation(*this);
    BlackBox::SolvePoints(&Points[1], N, 2);
}

void TfrmKesta::Recalculate(bool ForField, bool CheckRecord) {
    if (FPointCount < 2) {
        hideMarkers();
        SaveAutosave();
    }
    if (ForField) {
        if (FPointCount < 2) return;
        long double length = 0;
        {
            // Input waits until the tree is drawn and its markers walk again.
            const InputHold hold(*this);
            setReCalcEnabled(false);
            FClimberAllowed = false;
            hideMarkers();
            FClimber.reset(); // the marker thread ends before the points and edges are rewritten
            FPoints->CopyToForm(FCurPoints);
            const int32_t n = FPointCount;
            {
                // An exit() from inside the solver's pump still stores what this calculation
                // stores.
                const TOwedStoreWork owed(
                    *this, [this, n, CheckRecord] { storeFieldTree(n, CheckRecord); });
                const CalculationScope calculation(*this);
                BlackBox::SolvePoints(&FCurPoints[1], n, 2);
            }
            // The field keeps its own copy of the tree: record mode solves with the same tables.
            for (int32_t k = 1; k < n; ++k)
                FCurEdges[k] = BlackBox::ResultEdges[k];
            length = BlackBox::ResultLength;
            DrawTree();
            FClimberAllowed = true;
            startClimber();
        }
        FCurLength = length;
        FLocalization = GetTaskLocalization();
        showLength(lblCurrentLength, "/form/curLength", FCurLength);
        if (FCurLength > 0 && FPointCount == MaxFieldPoints && CheckRecord) {
            // The record's box: the autosave below still comes when an exit() ends its loop.
            const TOwedStoreWork owed(*this, [this] { SaveAutosave(); });
            this->CheckRecord();
        }
        if (FCurLength > 0) SaveAutosave();
    } else {
        solveBlocked(FRecordPoints, FRecordCount);
        FRecordLength = FRecordCount < 2 ? 0 : BlackBox::ResultLength;
    }
    closeIfRequested();
}

void TfrmKesta::storeFieldTree(int32_t N, bool CheckRecord) {
    // The program ends: nothing is pumped any more.
    const BlackBox::TMessagePump pump = std::exchange(BlackBox::MessagePump, nullptr);
    BlackBox::SolvePoints(&FCurPoints[1], N, 2);
    BlackBox::MessagePump = pump;
    FCurLength = BlackBox::ResultLength;
    if (FCurLength > 0 && N == MaxFieldPoints && CheckRecord) takeRecord();
    if (FCurLength > 0) SaveAutosave();
}

TfrmKesta::TRecordTaken TfrmKesta::takeRecord() {
    FLocalization = GetTaskLocalization();
    TNameValueTree* S = GetRecordStore();
    if (!S) return TRecordTaken::NoStore;
    const TPointSet stored = ReadPointSet(*S, MaxFieldPoints);
    const TRecordDecision decision =
        DecideRecord(*S, stored, MaxFieldPoints, FCurLength, BestLength);
    if (!decision.Write) return TRecordTaken::Kept;

    if (decision.KeepOld)
        if (auto* ini = dynamic_cast<TIniNameValueTree*>(S)) ini->KeepFileOnNextWrite();
    FPoints->CopyToForm(FCurPoints);
    // The certificate and the message wait for the end of the start-up.
    std::optional<std::string> certificate;
    if (UiReady)
        certificate =
            captionAndNumber(lookup(FLocalization, "/form/certificate-line"), FCurLength / 13);
    const bool failed =
        WriteRecord(
            [this](TNameValueTree& Store) { WritePointSet(Store, curPoints(), FCurLength); },
            certificate, UiReady) == TRecordWrite::TellNotStored;
    BestLength = FCurLength;
    return failed ? TRecordTaken::TellNotStored : TRecordTaken::Taken;
}

void TfrmKesta::CheckRecord() {
    const TRecordTaken taken = takeRecord();
    if (taken == TRecordTaken::NoStore) return;
    lblRecord->setEnabled(true);
    if (taken == TRecordTaken::Kept) return;
    showLength(lblRecord, "/form/record", FCurLength);
    if (!UiReady) return;
    // A record is congratulated whether or not it reached its file; that it did not is a
    // failure of its own, told in its own box after the congratulation.
    messageBox("/messages/newRecord", shell::MB_OK | shell::MB_ICONINFORMATION);
    if (taken == TRecordTaken::TellNotStored)
        messageBox("/messages/savingFailed", shell::MB_OK | shell::MB_ICONERROR);
}

void TfrmKesta::setRecordPoints(const std::vector<BlackBox::TPointPair>& Points) {
    FRecordCount = int32_t(Points.size());
    for (int32_t i = 1; i <= FRecordCount; ++i) {
        const TGridNode node = nodeAt(Points[i - 1].X, Points[i - 1].Y);
        FRecordPoints[i] = {node.X, node.Y};
    }
}

void TfrmKesta::LoadRecord(bool ToField) {
    FLocalization = GetTaskLocalization();
    TNameValueTree* S = GetRecordStore();
    if (!S) return;
    // A count outside 0..19 counts as no record.
    const TPointSet set = ReadPointSet(*S, MaxFieldPoints);
    if (!ToField) {
        setRecordPoints(set.Points);
        Recalculate(false, false);
        if (FRecordLength > 0) {
            BestLength = FRecordLength;
            showLength(lblRecord, "/form/record", FRecordLength);
            lblRecord->setEnabled(true);
        }
    } else {
        const int32_t n = int32_t(set.Points.size());
        FPointCount = n;
        addPoints(set.Points);
        setCaption(lblPoints, "/form/pointsOnDesk", " " + std::to_string(n));
        Recalculate(true, false);
        if (FCurLength > 0) {
            BestLength = FCurLength;
            showLength(lblRecord, "/form/record", FCurLength);
            lblRecord->setEnabled(true);
        }
    }
}

long double TfrmKesta::EvaluateTree(const TNameValueTree* Solution) {
    // A count outside 0..50 counts as no point.
    setRecordPoints(Solution ? ReadPointSet(*Solution, BlackBox::MaxPoints).Points
                             : std::vector<BlackBox::TPointPair>{});
    Recalculate(false, false);
    return FRecordLength;
}

void TfrmKesta::EvaluateSolution(const TNameValueTree* Solution, TNameValueTree* Result,
                                 std::string& Error) {
    const long double len = EvaluateTree(Solution) / 13;
    WriteCertificateLine(captionAndNumber(lookup(FLocalization, "/form/certificate-line"), len));
    if (Result) Result->WriteFloat(KeyPointLength, len, 0);
    Error = len <= 0 ? "nonpositive result" : "";
}

int32_t TfrmKesta::CompareResults(const TNameValueTree* A, const TNameValueTree* B) {
    const long double a = A ? A->ReadFloat(KeyPointLength, 0, 0) : 0;
    const long double b = B ? B->ReadFloat(KeyPointLength, 0, 0) : 0;
    if (a < b) return -1;
    if (a == b) return 0;
    return 1;
}
