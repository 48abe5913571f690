/*
 * Ties the file dialogs and the framework state to stores: the save and open dialogs yield INI
 * stores on the chosen file, usage counts go into the statistics store, and new records and their
 * certificate go into the record store, whose flush result decides whether the player is told.
 */
#include "solution_files.h"

#include <QApplication>

#include "framework_state.h"
#include "stores/ini_name_value_tree.h"

namespace {

// Dialogs belong to the window the user works in, so they come up over it.
QWidget* dialogOwner() {
    return QApplication::activeWindow();
}

// Counts the request, runs the dialog and counts the confirmed choice; false when the user
// cancelled (or before the start, when there is no dialog).
bool runCounted(shell::TFileDialog* dialog, const std::string& counterKey) {
    // The "-click" count is taken even when the dialog is cancelled or absent; the plain key
    // counts only confirmed choices.
    CountEvent(counterKey + "-click");
    if (!dialog || !dialog->Execute(dialogOwner())) return false;
    CountEvent(counterKey);
    return true;
}

} // namespace

std::unique_ptr<TNameValueTree> SaveDialogStore(bool* FileChosen) {
    FrameworkState& st = frameworkState();
    if (FileChosen) *FileChosen = false;
    if (!runCounted(st.SaveDialog.get(), "/fileoperations/save")) return nullptr;
    // Set before the store is built, so a caller that gets none can tell an unreadable file from a
    // cancel.
    if (FileChosen) *FileChosen = true;
    try {
        // A store for reading and writing: destroying it flushes it to the chosen file.
        auto store = std::make_unique<TIniNameValueTree>(st.SaveDialog->FileName);
        store->WriteInteger("/etc/level", st.Level, 0);
        return store;
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::unique_ptr<TNameValueTree> LoadDialogStore() {
    FrameworkState& st = frameworkState();
    if (!runCounted(st.OpenDialog.get(), "/fileoperations/load")) return nullptr;
    try {
        return std::make_unique<TIniNameValueTree>(st.OpenDialog->FileName,
                                                   TIniNameValueTree::Access::ReadOnly);
    } catch (const std::exception&) {
        return nullptr;
    }
}

void CountEvent(const std::string& Key) {
    TNameValueTree* store = frameworkState().StatisticsStore.get();
    if (!store) return;
    // An absent counter reads as 0, so the first count writes 1; 2147483647 is followed by
    // -2147483648.
    const int32_t value = store->ReadInteger(Key, 0, 0);
    // A 32-bit counter wraps around as it always did rather than overflow.
    store->WriteInteger(Key, static_cast<int32_t>(static_cast<uint32_t>(value) + 1u), 0);
}

void WriteLines(TNameValueTree* Store, const std::string& KeyPrefix,
                const std::vector<std::string>& Lines) {
    if (!Store) return;
    // With an INI store, index 0 adds no suffix, so the lines go under "line", "line#1", "line#2"
    // and so on.
    Store->WriteInteger(KeyPrefix + "lines", static_cast<int32_t>(Lines.size()), 0);
    for (std::size_t i = 0; i < Lines.size(); ++i)
        Store->WriteString(KeyPrefix + "line", Lines[i], static_cast<int32_t>(i));
}

void WriteCertificate(const std::vector<std::string>& Lines) {
    TNameValueTree* store = frameworkState().RecordStore.get();
    if (!store) return;
    WriteLines(store, "/Certificate/", Lines);
    store->Flush();
}

void WriteCertificateLine(const std::string& Text) {
    WriteCertificate({Text});
}

TRecordWrite WriteRecord(const std::function<void(TNameValueTree&)>& WriteSet,
                         const std::optional<std::string>& CertificateLine, bool CanTell) {
    FrameworkState& st = frameworkState();
    TNameValueTree* store = st.RecordStore.get();
    if (!store) return TRecordWrite::NotStored;
    WriteSet(*store);
    // The certificate is written after this flush and flushes the store again; only this flush
    // decides the outcome.
    const bool flushed = store->Flush();
    if (CertificateLine) WriteCertificateLine(*CertificateLine);
    if (flushed) {
        // A success re-arms the message, so the next failure is told again.
        st.RecordFailureTold = false;
        return TRecordWrite::Stored;
    }
    if (!CanTell || st.RecordFailureTold) return TRecordWrite::NotStored;
    st.RecordFailureTold = true;
    return TRecordWrite::TellNotStored;
}
