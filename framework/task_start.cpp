/*
 * Sets up and tears down one task run in the shared frameworkState(). StartTask fills it with
 * edition and task names, program, data and documents folders, a common and a task localisation,
 * the per-user stores and the open and save dialogs; the splash window shows while this runs. The
 * getters hand out the stores and the task localisation to the rest of the framework and keep
 * ownership. ShutdownTask writes back and frees everything and clears every field StartTask set,
 * so StartTask can run again. A repeated StartTask releases the previous stores before it opens
 * new ones.
 */
#include "task_start.h"

#include <algorithm>
#include <memory>

#include "framework_state.h"
#include "shell/shell_folders.h"
#include "splash_form.h"

namespace {

// A store that cannot be opened becomes nullptr, which the getters then return.
std::unique_ptr<TIniNameValueTree> openStore(const std::string& fileName) {
    try {
        return std::make_unique<TIniNameValueTree>(fileName);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// A store that also carries the program's level; none when either step fails.
std::unique_ptr<TIniNameValueTree> openLevelStore(const std::string& fileName, int32_t level) {
    try {
        auto store = std::make_unique<TIniNameValueTree>(fileName);
        store->WriteInteger("/etc/level", level, 0);
        return store;
    } catch (const std::exception&) {
        return nullptr;
    }
}

// A looked-up filter description up to its first "|": the filter is split at "|", so a bar in
// the text would turn the rest of it into patterns, which the dialog then tries on every file.
std::string filterDescription(const TQORLocalization& Texts, const std::string& Key) {
    std::string text = Texts.Lookup(Key);
    // std::string::npos is larger than any size, so a text without '|' stays whole.
    text.resize(std::min(text.size(), text.find('|')));
    return text;
}

} // namespace

std::string EditionName(int32_t EditionYear, int32_t Level) {
    // EditionName(7, 2) gives "QOR-7-2".
    return "QOR-" + std::to_string(EditionYear) + "-" + std::to_string(Level);
}

std::string GetSpecialFolder(int32_t FolderId) {
    return shell::SpecialFolderPath(FolderId);
}

void StartTask(int32_t EditionYear, const std::string& TaskName, int32_t Level) {
    FrameworkState& st = frameworkState();
    // Once the help window exists, every later start is ignored.
    if (st.fmHelp) return;

    const std::string edition = EditionName(EditionYear, Level);
    const bool noTask = TaskName.empty();

    // A splash window still up from an earlier start is shown again instead of made anew.
    if (!st.SplashForm) st.SplashForm = std::make_unique<TSplashForm>();
    st.SplashForm->showAndPaint();

    // A repeated start replaces the previous stores; write them back first so that the new
    // ones read what the old ones held.
    if (st.started()) st.releaseStoresAndTexts();

    st.EditionName = edition;
    // With no task name the task files are named after the edition.
    st.TaskName = noTask ? edition : TaskName;
    st.Level = Level;
    st.ProgramDir = shell::CurrentDirectory() + "/";
    st.DataDir = GetSpecialFolder(CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE) + "/" + edition + "/";
    shell::CreateDirectory(st.DataDir);

    st.CommonLocalization =
        std::make_unique<TNameValueTreeQORLocalization>(st.ProgramDir + edition + ".loc");
    if (noTask) {
        // Without a task the task localisation points at the common one and owns nothing.
        st.TaskLocalization = st.CommonLocalization.get();
    } else {
        st.OwnTaskLocalization = std::make_unique<TNameValueTreeQORLocalization>(
            st.ProgramDir + st.TaskName + "-" + std::to_string(Level) + ".loc");
        st.TaskLocalization = st.OwnTaskLocalization.get();
    }

    // Statistics and settings stores are opened on every start; record and autosave stores only
    // when a task is named.
    st.StatisticsStore = openStore(st.DataDir + st.TaskName + ".stat");
    st.SettingsStore = openStore(st.DataDir + st.TaskName + ".set");
    if (!noTask) {
        st.RecordStore = openLevelStore(st.DataDir + st.TaskName + ".rec", Level);
        st.AutosaveStore = openLevelStore(st.DataDir + st.TaskName + ".sav", Level);
    }

    st.OpenDialog = std::make_unique<shell::TOpenDialog>();
    st.SaveDialog = std::make_unique<shell::TSaveDialog>();

    // A fresh account has no documents folder yet: made with all missing parents, or the
    // dialogs would open somewhere else.
    st.DocumentsDir = GetSpecialFolder(CSIDL_PERSONAL) + "/" + edition;
    // The task's own folder is made below the edition's folder, after it.
    shell::CreateDirectories(st.DocumentsDir);
    if (!noTask) {
        st.DocumentsDir += "/" + st.TaskName + "/";
        shell::CreateDirectories(st.DocumentsDir);
    }

    // A task "abc" gets the extension "qor-abc".
    st.Extension = noTask ? "qor" : "qor-" + st.TaskName;
    TQORLocalization& common = *st.CommonLocalization;
    const char* mainKey = noTask ? "/filedialog/filter/main-core" : "/filedialog/filter/main";
    // The filter is pairs of description and pattern split at '|', such as
    // "description|*.qor-abc|all files|*.*".
    st.Filter = filterDescription(common, mainKey) + "|*." + st.Extension + "|" +
                filterDescription(common, "/filedialog/filter/allfiles") + "|*.*";

    // Both dialogs get the same folder, extension and filter.
    for (shell::TFileDialog* dlg : {static_cast<shell::TFileDialog*>(st.OpenDialog.get()),
                                    static_cast<shell::TFileDialog*>(st.SaveDialog.get())}) {
        dlg->InitialDir = st.DocumentsDir;
        dlg->DefaultExt = st.Extension;
        dlg->Filter = st.Filter;
    }
    st.SaveDialog->OverwritePrompt = true;

    // Repainted so that the splash window is drawn after this work, which may take a while.
    st.SplashForm->repaint();
}

void HideSplash(QWidget* /*Sender*/) {
    FrameworkState& st = frameworkState();
    if (!st.SplashForm) return;
    st.SplashForm->hide();
    // Resetting destroys the window, so a second call finds none and returns.
    st.SplashForm.reset();
}

TNameValueTree* GetSettingsStore() {
    return frameworkState().SettingsStore.get();
}
TNameValueTree* GetAutosaveStore() {
    return frameworkState().AutosaveStore.get();
}
TNameValueTree* GetRecordStore() {
    return frameworkState().RecordStore.get();
}
// A raw pointer that may point at the common localisation; it is valid only until the next start
// or shutdown.
TQORLocalization* GetTaskLocalization() {
    return frameworkState().TaskLocalization;
}

void ShutdownTask() {
    FrameworkState& st = frameworkState();
    // The help and splash windows go before the stores are written back, then the dialogs go
    // after. The fields are then cleared so nothing from this run reaches the next start.
    st.fmHelp.reset();
    st.SplashForm.reset();
    st.releaseStoresAndTexts();
    st.OpenDialog.reset();
    st.SaveDialog.reset();
    st.EditionName.clear();
    st.TaskName.clear();
    st.Level = 0;
    st.ProgramDir.clear();
    st.DataDir.clear();
    st.DocumentsDir.clear();
    st.Extension.clear();
    st.Filter.clear();
    st.RecordFailureTold = false;
}
