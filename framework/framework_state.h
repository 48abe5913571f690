// The framework's program-wide state: what StartTask sets up and ShutdownTask releases.
#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

#include "shell/shell_ui.h"
#include "stores/ini_name_value_tree.h"
#include "stores/localization.h"

class TSplashForm;

struct FrameworkState {
    FrameworkState();
    ~FrameworkState();
    FrameworkState(const FrameworkState&) = delete;
    FrameworkState& operator=(const FrameworkState&) = delete;

    std::string EditionName; // "QOR-2009-1"
    std::string TaskName;    // "kesta", "Brivo"; the edition name when no task was given
    int32_t Level = 0;
    std::string ProgramDir;   // the current directory at start, with "/"
    std::string DataDir;      // the edition's per-user folder, with "/"
    std::string DocumentsDir; // the solution files' folder ("/" at the end unless no task)
    std::string Extension;    // "qor-kesta"
    std::string Filter;       // the dialogs' "description|pattern|description|pattern"

    std::unique_ptr<TNameValueTreeQORLocalization> CommonLocalization;
    // The task's own localisation; none when there is no task and the common one serves.
    std::unique_ptr<TNameValueTreeQORLocalization> OwnTaskLocalization;
    TNameValueTreeQORLocalization* TaskLocalization = nullptr; // not owned

    // Each store is none when its file could not be opened.
    std::unique_ptr<TIniNameValueTree> StatisticsStore;
    std::unique_ptr<TIniNameValueTree> SettingsStore;
    std::unique_ptr<TIniNameValueTree> RecordStore;
    std::unique_ptr<TIniNameValueTree> AutosaveStore;

    std::unique_ptr<shell::TOpenDialog> OpenDialog;
    std::unique_ptr<shell::TSaveDialog> SaveDialog;

    // Top-level windows without a Qt parent; the framework destroys them before the stores.
    std::unique_ptr<TSplashForm> SplashForm;
    // The help window, set by its first showing: the help library's dialog, which lives above the
    // framework, kept here as the dialog it is.
    std::unique_ptr<QDialog> fmHelp;

    // The player was told that a new record did not reach its file (WriteRecord).
    bool RecordFailureTold = false;

    bool started() const { return CommonLocalization != nullptr; }

    // Writes back and frees the settings, statistics, autosave and record stores, then frees the
    // task and the common localisation: the order of the program's end.
    void releaseStoresAndTexts();
    // Lets the help and splash windows go without destroying them: at the end of a program
    // that exit() ends, destroying a window crashes in Qt's half-gone globals.
    void abandonWindows();
};

FrameworkState& frameworkState();
