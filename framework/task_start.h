// Starting a task: splash window, localisations, per-user stores, solution file dialogs; and
// the shutdown that writes everything back.
#pragma once

#include <cstdint>
#include <string>

#include "shell/shell_folders.h"
#include "stores/localization.h"
#include "stores/name_value_tree.h"

class QWidget;

// Special folder identifiers (the create flag 0x8000 may be added).
inline constexpr int32_t CSIDL_PERSONAL = shell::CSIDL_PERSONAL;
inline constexpr int32_t CSIDL_LOCAL_APPDATA = shell::CSIDL_LOCAL_APPDATA;
inline constexpr int32_t CSIDL_FLAG_CREATE = shell::CSIDL_FLAG_CREATE;

// Called first by the task window's creation handler; does nothing once the help window exists.
void StartTask(int32_t EditionYear, const std::string& TaskName, int32_t Level);
// Destroys the splash window if it is still up.
void HideSplash(QWidget* Sender);

// The framework keeps ownership; nullptr when the store could not be opened (or before start).
TNameValueTree* GetSettingsStore();
TNameValueTree* GetAutosaveStore();
TNameValueTree* GetRecordStore();
TQORLocalization* GetTaskLocalization();

// The path of a shell folder, without a trailing separator; empty when there is none.
std::string GetSpecialFolder(int32_t FolderId);

// "QOR-" year "-" level.
std::string EditionName(int32_t EditionYear, int32_t Level);

// The framework's finalisation, called by the program's main after its task window is gone:
// destroys the help and splash windows, then writes back and frees the settings, statistics,
// autosave and record stores, then frees the localisations. Afterwards the framework is as
// before StartTask (tests start the next task from there).
void ShutdownTask();
