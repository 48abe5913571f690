// Point sets in solution files and in the autosave store.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "kesta_files.h"
#include "main.h"
#include "shell/shell_ui.h"

void TfrmKesta::addPoints(const std::vector<BlackBox::TPointPair>& Points) {
    for (const BlackBox::TPointPair& p : Points) {
        const TGridNode node = nodeAt(p.X, p.Y);
        FPoints->Add(std::make_unique<TPoint>(FPointsLayer, node.X, node.Y, picPoint, *imlPoints));
    }
}

void TfrmKesta::SaveSolution() {
    if (!FPoints) return;
    FLocalization = GetTaskLocalization();
    if (FPointCount == 0) {
        messageBox("/messages/emptyDesk", shell::MB_OK | shell::MB_ICONWARNING);
        return;
    }
    bool chosen = false;
    std::unique_ptr<TNameValueTree> store = SaveDialogStore(&chosen);
    if (!store) {
        // A chosen file that cannot be taken as a store (a pipe, one too large or unreadable)
        // is not written: told as a failed write is. A cancelled dialog says nothing.
        if (chosen) messageBox("/messages/solutionNotSaved", shell::MB_OK | shell::MB_ICONERROR);
        return;
    }
    FPoints->CopyToForm(FCurPoints);
    WritePointSet(*store, curPoints(), FCurLength);
    // The store writes the file once more as it goes; after a failed Flush that write is made
    // here, where its result is seen. A failed write leaves an old file of the name as it was.
    const bool written = store->Flush() || store->Flush();
    store.reset();
    if (!written) {
        messageBox("/messages/solutionNotSaved", shell::MB_OK | shell::MB_ICONERROR);
        return;
    }
    shell::MessageBeep(shell::MB_ICONINFORMATION);
}

void TfrmKesta::LoadSolution() {
    FLocalization = GetTaskLocalization();
    if (FPointCount > 0) {
        const int answer =
            messageBox("/messages/fullDesk", shell::MB_YESNO | shell::MB_ICONWARNING);
        if (answer != shell::IDYES) return;
    }
    std::unique_ptr<TNameValueTree> store = LoadDialogStore();
    if (!store) return;
    const TPointSet set = ReadPointSet(*store, MaxFieldPoints);
    const int32_t n = set.Count;
    if (n < 1 || n > MaxFieldPoints) {
        messageBox("/messages/fileCorrupted", shell::MB_OK | shell::MB_ICONERROR);
        return;
    }
    FPointCount = n;
    ResetDesk(false);
    CreateLayers();
    addPoints(set.Points);
    setCaption(lblPoints, "/form/pointsOnDesk", " " + std::to_string(n));
    if (chkAuto->isChecked()) {
        Recalculate(true, true);
    } else {
        // A change of the points like any other without automatic recalculation: the work is
        // kept at once, and the tree waits for the button.
        SaveAutosave();
        setReCalcEnabled(true);
        setCaption(lblCurrentLength, "/form/curLength", " -");
    }
    store.reset(); // opened for reading only: the file stays as it was
    shell::MessageBeep(shell::MB_ICONINFORMATION);
}

void TfrmKesta::SaveAutosave() {
    TNameValueTree* S = GetAutosaveStore();
    if (!S) return;
    if (FPointCount != 0 && FPoints) {
        FPoints->CopyToForm(FCurPoints);
        WritePointSet(*S, curPoints(), FCurLength);
    } else {
        WritePointSet(*S, {}, 0);
    }
    S->Flush();
}

void TfrmKesta::RestoreAutosave() {
    TNameValueTree* S = GetAutosaveStore();
    if (!S) return;
    const TPointSet set = ReadPointSet(*S, MaxFieldPoints);
    const int32_t n = set.Count;
    if (n < 1 || n > MaxFieldPoints) return;
    FPointCount = n;
    ResetDesk(false);
    CreateLayers();
    addPoints(set.Points);
    setCaption(lblPoints, "/form/pointsOnDesk", " " + std::to_string(n));
    if (chkAuto->isChecked()) Recalculate(true, false);
}
