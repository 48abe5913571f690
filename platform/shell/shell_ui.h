// Message boxes, beeps, file dialogs and modal windows. All of them pass through one seam
// (uiseam.h) so that tests answer them without a real modal window.
#pragma once

#include <QStringList>
#include <cstdint>
#include <memory>
#include <string>

class QDialog;
class QFileDialog;
class QMessageBox;
class QWidget;

namespace shell {

// Message box flags and answers, with the values of the original platform.
inline constexpr uint32_t MB_OK = 0x0;
inline constexpr uint32_t MB_OKCANCEL = 0x1;
inline constexpr uint32_t MB_YESNOCANCEL = 0x3;
inline constexpr uint32_t MB_YESNO = 0x4;
inline constexpr uint32_t MB_TYPEMASK = 0xF;
inline constexpr uint32_t MB_ICONERROR = 0x10; // stop sign (MB_ICONHAND)
inline constexpr uint32_t MB_ICONQUESTION = 0x20;
inline constexpr uint32_t MB_ICONWARNING = 0x30; // exclamation mark
inline constexpr uint32_t MB_ICONINFORMATION = 0x40;
inline constexpr uint32_t MB_ICONMASK = 0xF0;
inline constexpr uint32_t MB_DEFBUTTON2 = 0x100;
inline constexpr uint32_t MB_DEFMASK = 0xF00;
inline constexpr uint32_t MB_SYSTEMMODAL = 0x1000; // application-modal and on top

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Shows a modal message box and returns the ID of the button pressed. Text and caption are
// Windows-1251 bytes, each shown up to its first MaxControlText characters (control_text.h).
// Owner nullptr means the application's own window.
int MessageBoxA(QWidget* Owner, const std::string& Text, const std::string& Caption,
                uint32_t Flags);

// The real message box behind MessageBoxA, set up but not shown: its text shows as it stands,
// mark-up included.
std::unique_ptr<QMessageBox> makeMessageBox(QWidget* Owner, const std::string& Text,
                                            const std::string& Caption, uint32_t Flags);

// The system sound for a message type (0 = default beep).
void MessageBeep(uint32_t Type);

// Runs a dialog modally through the seam; its result code.
int ExecModal(QDialog& Dialog);

// What a file dialog is set up with.
struct FileDialogSetup {
    bool Save = false;
    std::string InitialDir; // file-system bytes
    std::string DefaultExt; // without the dot
    std::string Filter;     // "description|pattern|description|pattern", Windows-1251
    bool OverwritePrompt = false;
    std::string FileName; // the name the dialog starts with
};

// A "description|pattern|..." filter as Qt name filters ("*.*" matches every file); of each
// description and each pattern list only the first MaxControlText characters are taken.
QStringList qtNameFilters(const std::string& Filter);

// The size a file dialog opens with (within the screen): wide enough for the detail columns.
inline constexpr int kFileDialogWidth = 860;
inline constexpr int kFileDialogHeight = 540;

// The real file dialog, set up and sized but not shown.
std::unique_ptr<QFileDialog> makeFileDialog(QWidget* Owner, const FileDialogSetup& Setup);

// The open and save dialogs. Execute runs the dialog modally; true and FileName set when the
// user confirmed a name, false when they cancelled.
class TFileDialog {
public:
    virtual ~TFileDialog() = default;

    std::string InitialDir;
    std::string DefaultExt;
    std::string Filter;
    bool OverwritePrompt = false;
    std::string FileName;

    bool Execute(QWidget* Owner = nullptr);
    FileDialogSetup setup() const;

protected:
    explicit TFileDialog(bool save) : save_(save) {}

private:
    bool save_;
};

class TOpenDialog : public TFileDialog {
public:
    TOpenDialog() : TFileDialog(false) {}
};

class TSaveDialog : public TFileDialog {
public:
    TSaveDialog() : TFileDialog(true) {}
};

} // namespace shell
