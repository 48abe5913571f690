// Filling and showing the help window from the framework's localisations and stores.
#include <QCheckBox>
#include <QPushButton>
#include <QTextEdit>

#include "framework_state.h"
#include "help_window.h"
#include "qor_form.h"
#include "shell/shell_ui.h"
#include "solution_files.h"
#include "stores/name_value_tree.h"
#include "stores/task_texts.h"
#include "task_start.h"

namespace {

// Lookups before the task has started behave like those of a missing file.
using qortext::lookup;

// The caption and the labels get at most the first MaxControlText characters, as every
// control does; the help text itself is laid out by its own rules.
using qortext::controlText;

// The program's one help window, created at its first use and kept by the framework.
TfmHelp& helpWindow() {
    auto& state = frameworkState();
    if (!state.fmHelp) state.fmHelp = std::make_unique<TfmHelp>();
    // Only this library fills the slot, always with a help window.
    return static_cast<TfmHelp&>(*state.fmHelp);
}

} // namespace

void TfmHelp::cbShowOnStartClick(QObject* Sender) {
    auto* box = qobject_cast<QCheckBox*>(Sender);
    TNameValueTree* settings = GetSettingsStore();
    if (!box || !settings) return;
    // Not flushed: the choice reaches the file with the task's own settings or at exit.
    if (topic() == TopicUserManual)
        settings->WriteBool("/help/showonstart/usermanual", box->isChecked(), 0);
    else if (topic() == TopicStatement)
        settings->WriteBool("/help/showonstart/statement", box->isChecked(), 0);
}

void ShowStatement(bool Force) {
    helpWindow().setTopic(TfmHelp::TopicStatement);
    ShowHelpWindow(Force, "/help/caption/statement", "/help/statement",
                   "/help/showonstart/statement", "/help/statement", true);
}

void ShowUserManual(bool Force) {
    helpWindow().setTopic(TfmHelp::TopicUserManual);
    ShowHelpWindow(Force, "/help/caption/usermanual", "/help/usermanual",
                   "/help/showonstart/usermanual", "/help/usermanual", false);
}

void ShowHelpWindow(bool Force, const std::string& CaptionKey, const std::string& TextKey,
                    const std::string& ShowOnStartKey, const std::string& CountKey,
                    bool AllowShowOnStart) {
    auto& state = frameworkState();
    TfmHelp& window = helpWindow();
    TNameValueTree* settings = GetSettingsStore();
    const bool showOnStart = settings ? settings->ReadBool(ShowOnStartKey, true, 0) : true;
    if (!showOnStart && !Force) return;

    window.RenderHelpText(lookup(state.TaskLocalization, TextKey));
    window.setWindowTitle(controlText(state.CommonLocalization.get(), CaptionKey));
    // A change of state runs the click handler, which stores the value under the topic's key.
    window.cbShowOnStart->setChecked(showOnStart);
    window.btClose->setText(controlText(state.CommonLocalization.get(), "/help/closebutton"));
    window.cbShowOnStart->setText(controlText(state.CommonLocalization.get(), "/help/showonstart"));
    if (Force) CountEvent(CountKey);
    window.cbShowOnStart->setVisible(AllowShowOnStart);
    window.cbShowOnStart->setEnabled(AllowShowOnStart);
    TQORForm::centreOnScreen(window);
    shell::ExecModal(window);
}
