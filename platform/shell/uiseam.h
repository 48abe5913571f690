// The test side of the user-interface seam. In scripted mode no real window is shown: every
// message box, file dialog, modal window and beep is recorded and answered from a queue that
// the test fills beforehand. Answers are used in order, one per message box, file dialog or
// modal window (beeps take none).
//
// With nothing queued nothing blocks and a default is taken:
//   - a message box with the single button OK answers IDOK (there is nothing to decide);
//   - any other message box answers its default button and is reported as unanswered;
//   - a file dialog is cancelled and reported as unanswered;
//   - a modal window goes to the standing modal handler when one is set (for windows that a
//     test sees any number of times, such as the help window), else it is not shown and
//     gives 0 (as if closed by its close box).
// An answer of the wrong sort (a file for a message box, ...) is used up, reported and the
// default is taken. The test main reports through the handler as a test failure.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "shell_ui.h"

namespace uiseam {

enum class Kind { MessageBox, OpenDialog, SaveDialog, Modal, Beep };

struct Shown {
    Kind kind = Kind::MessageBox;
    std::string text;              // message box text (bytes); modal window: its title (UTF-8)
    std::string caption;           // message box caption (bytes)
    uint32_t flags = 0;            // message box flags; the beep's type
    QWidget* owner = nullptr;      // the owner given (for comparison only; it may be gone)
    shell::FileDialogSetup dialog; // file dialogs: the setup they were shown with
    int result = 0;                // the answer given: button ID, 1/0 for dialogs, a modal result
    std::string fileName;          // file dialogs: the name given back
    bool answered = true;          // false when a default was taken
};

void setScripted(bool on);
bool scripted();

// Queue answers for the next message box (a button ID), file dialog (a name, or cancel) and
// modal window (a function that sees the window while it is "up" and gives its result). A file
// name without a leading "/" is taken as typed into the dialog: it lands in the dialog's start
// folder and gets the default extension when it has none.
void answerButton(int id);
void answerFile(const std::string& fileName);
void answerCancel();
void answerModal(std::function<int(QDialog&)> handle);
// Answers every modal window that finds no queued answer; an empty function removes it.
void setModalHandler(std::function<int(QDialog&)> handle);

const std::vector<Shown>& shown();
// The records of one kind, in order.
std::vector<Shown> shown(Kind kind);
std::size_t pendingAnswers();
// Forgets queued answers and records.
void clear();

// Called with a description whenever something was unanswered or answered wrongly, and for
// answers still queued when a Script ends.
void setFailureHandler(std::function<void(const std::string&)> handler);

// Clears the seam for one test; on destruction reports unused answers and clears again.
class Script {
public:
    Script();
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    Script& button(int id) {
        answerButton(id);
        return *this;
    }
    Script& file(const std::string& name) {
        answerFile(name);
        return *this;
    }
    Script& cancel() {
        answerCancel();
        return *this;
    }
    Script& modal(std::function<int(QDialog&)> handle) {
        answerModal(std::move(handle));
        return *this;
    }
    const std::vector<Shown>& shown() const { return uiseam::shown(); }
};

} // namespace uiseam
