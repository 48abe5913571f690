// The help window: one per program, showing the statement or the user manual of the task in a
// small mark-up of our own, with a check box for showing the text at start.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QPushButton;
class QTextEdit;
namespace Ui {
class fmHelp;
}

class TfmHelp : public QDialog {
    Q_OBJECT

public:
    // Topics kept in the check box's tag.
    static constexpr int TopicUserManual = 0;
    static constexpr int TopicStatement = 1;

    explicit TfmHelp(QWidget* parent = nullptr);
    ~TfmHelp() override;

    // Replaces the content of reText by Text (Windows-1251 bytes) rendered with the mark-up.
    // Texts that Qt could not lay out in time are bounded: where its search for word boundaries
    // would take long, lines break anywhere; a text names at most 256 fonts and takes at most
    // 4,096 sets of attributes (later commands that would exceed them are ignored); a text
    // taller than Qt can lay out keeps its beginning.
    void RenderHelpText(const std::string& Text);

    // The check box's tag: which text the window shows.
    int topic() const;
    void setTopic(int topic);

    // Runs whenever the check box changes its state, by a click or from code.
    void cbShowOnStartClick(QObject* Sender);

    QPushButton* btClose = nullptr;
    QTextEdit* reText = nullptr;
    QCheckBox* cbShowOnStart = nullptr;

private:
    std::unique_ptr<Ui::fmHelp> ui_;
};

// Shows the statement (or the user manual); with Force false only when its show-at-start
// setting is on, with Force true always, and then the showing is counted. Returns once the user
// has closed the window. The window runs modally through the user-interface seam
// (shell::ExecModal), where tests answer it.
void ShowStatement(bool Force);
void ShowUserManual(bool Force);
void ShowHelpWindow(bool Force, const std::string& CaptionKey, const std::string& TextKey,
                    const std::string& ShowOnStartKey, const std::string& CountKey,
                    bool AllowShowOnStart);

namespace qorhelp {
// Point size the text control keeps for a height in screen pixels (rounded, within the
// control's range).
int pointsFromPixels(long long pixels, int dotsPerInch);
} // namespace qorhelp
