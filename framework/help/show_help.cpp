// Filling and showing the help window from the framework's localisations and stores.
#include <QCheckBox>
#include <QPushButton>
#include <QTextEdit>

#include "codepage.h"
#include "help_window.h"
#include "localization.h"
#include "name_value_tree.h"

namespace {
// Provisional until the framework state is available.
TNameValueTree* settingsStore() { return nullptr; }
} // namespace

void TfmHelp::cbShowOnStartClick(QObject* Sender) {
    auto* box = qobject_cast<QCheckBox*>(Sender);
    TNameValueTree* settings = settingsStore();
    if (!box || !settings) return;
    if (topic() == TopicUserManual)
        settings->WriteBool("/help/showonstart/usermanual", box->isChecked(), 0);
    else if (topic() == TopicStatement)
        settings->WriteBool("/help/showonstart/statement", box->isChecked(), 0);
}
