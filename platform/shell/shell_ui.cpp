/*
 * Routes every message box, beep, file dialog and modal window through one process-wide seam
 * state. When it is not scripted, each call shows the real Qt window. When it is scripted, the
 * call records a uiseam::Shown and takes its answer from a queue. Queued answers are taken front
 * first by take, which checks their type and reports a mismatch through the failure handler. The
 * uiseam functions fill and read that same state, and Script brackets one test with clears.
 */
#include "shell_ui.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <deque>
#include <memory>
#include <optional>
#include <utility>

#include "codepage.h"
#include "control_text.h"
#include "uiseam.h"

namespace {

// Button IDs of a message box type, in the order they stand in the box.
std::vector<int> buttonsOf(uint32_t flags) {
    // Only the low type nibble decides the buttons; any type not listed, MB_OK included, gives the
    // lone OK button.
    switch (flags & shell::MB_TYPEMASK) {
    case shell::MB_OKCANCEL:
        return {shell::IDOK, shell::IDCANCEL};
    case shell::MB_YESNOCANCEL:
        return {shell::IDYES, shell::IDNO, shell::IDCANCEL};
    case shell::MB_YESNO:
        return {shell::IDYES, shell::IDNO};
    default:
        return {shell::IDOK};
    }
}

int defaultButtonOf(uint32_t flags) {
    std::vector<int> ids = buttonsOf(flags);
    // The default-button nibble is a zero-based index: MB_YESNOCANCEL | MB_DEFBUTTON2 gives index
    // 1, IDNO, while MB_DEFBUTTON2 on MB_OK is past the list and falls back to the first button.
    std::size_t index = (flags & shell::MB_DEFMASK) >> 8;
    return ids[index < ids.size() ? index : 0];
}

// One queued test answer; only the field that matches type is read: id for Button, fileName for
// File, modal for Modal, none for Cancel.
struct Answer {
    enum class Type { Button, File, Cancel, Modal } type;
    int id = 0;
    std::string fileName;
    std::function<int(QDialog&)> modal;
};

struct SeamState {
    bool scripted = false;
    std::deque<Answer> answers;
    std::vector<uiseam::Shown> shown;
    std::function<void(const std::string&)> failure;
    std::function<int(QDialog&)> modalHandler;

    void fail(const std::string& what) {
        if (failure) failure(what);
    }
    // The next answer when it is of one of the wanted types. Nothing when none is queued, or
    // when the next one does not fit (used up and reported; then `reported` is set).
    std::optional<Answer> take(std::initializer_list<Answer::Type> wanted, const std::string& what,
                               bool& reported) {
        // reported is reset first so the caller can tell an empty queue (false) from a mismatch
        // already sent to the failure handler (true), and does not report twice.
        reported = false;
        if (answers.empty()) return std::nullopt;
        // The front answer is removed before its type is checked, so an answer of the wrong sort
        // is used up instead of blocking the queue.
        Answer a = std::move(answers.front());
        answers.pop_front();
        for (Answer::Type t : wanted)
            if (a.type == t) return a;
        fail("the queued answer does not fit " + what);
        reported = true;
        return std::nullopt;
    }
};

SeamState& seam() {
    // A function-local static, so every shell call and every uiseam function share the one state;
    // scripted starts false.
    static SeamState state;
    return state;
}

QMessageBox::StandardButton qtButton(int id) {
    switch (id) {
    case shell::IDCANCEL:
        return QMessageBox::Cancel;
    case shell::IDYES:
        return QMessageBox::Yes;
    case shell::IDNO:
        return QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

int realMessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                   uint32_t flags) {
    std::unique_ptr<QMessageBox> box = shell::makeMessageBox(owner, text, caption, flags);
    box->exec();
    const std::vector<int> ids = buttonsOf(flags);
    // The clicked button is mapped back to its ID by comparing standard buttons against the same
    // list the box was built from.
    if (QAbstractButton* clicked = box->clickedButton())
        for (int id : ids)
            if (box->standardButton(clicked) == qtButton(id)) return id;
    // Closing the box counts as its negative answer.
    return ids.back();
}

bool realFileDialog(QWidget* owner, const shell::FileDialogSetup& s, std::string& fileName) {
    std::unique_ptr<QFileDialog> dlg = shell::makeFileDialog(owner, s);
    // A rejected dialog or an empty selection returns false and leaves fileName as it was;
    // otherwise the first selected file is converted back to file-system bytes.
    if (dlg->exec() != QDialog::Accepted) return false;
    QStringList files = dlg->selectedFiles();
    if (files.isEmpty()) return false;
    fileName = QFile::encodeName(files.front()).toStdString();
    return true;
}

// A name without a folder is what a user types into the dialog: it lands in the dialog's folder,
// with the default extension when it has none, as in the real dialog.
std::string typedName(const shell::FileDialogSetup& s, const std::string& name) {
    // Absolute names, an empty name, and a dialog without a start folder pass unchanged, e.g.
    // "/tmp/x" stays "/tmp/x".
    if (name.empty() || name.front() == '/' || s.InitialDir.empty()) return name;
    std::string full = s.InitialDir;
    if (full.back() != '/') full += '/';
    full += name;
    const std::size_t slash = name.rfind('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    // Only the last component is checked for a dot: with InitialDir "/home/u/docs" and DefaultExt
    // "txt", "notes" becomes "/home/u/docs/notes.txt" but "sub/a.b" becomes
    // "/home/u/docs/sub/a.b".
    if (!s.DefaultExt.empty() && base.find('.') == std::string::npos) full += "." + s.DefaultExt;
    return full;
}

} // namespace

namespace shell {

std::unique_ptr<QMessageBox> makeMessageBox(QWidget* Owner, const std::string& Text,
                                            const std::string& Caption, uint32_t Flags) {
    auto box = std::make_unique<QMessageBox>(Owner);
    box->setWindowTitle(cp1251::toQString(Caption));
    // The text is shown as it stands: a message that looks like mark-up is not drawn as such.
    box->setTextFormat(Qt::PlainText);
    box->setText(cp1251::toQString(Text));
    switch (Flags & MB_ICONMASK) {
    case MB_ICONERROR:
        box->setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box->setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box->setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box->setIcon(QMessageBox::Information);
        break;
    default:
        box->setIcon(QMessageBox::NoIcon);
        break;
    }
    const std::vector<int> ids = buttonsOf(Flags);
    const int def = defaultButtonOf(Flags);
    // Closing the box counts as its negative answer.
    const int escape = ids.back();
    // Buttons are added in buttonsOf order, so for MB_OK the single OK button is both the default
    // and the escape button.
    for (int id : ids) {
        QPushButton* b = box->addButton(qtButton(id));
        if (id == def) box->setDefaultButton(b);
        if (id == escape) box->setEscapeButton(b);
    }
    // A system-modal box blocks the whole application and stays on top; otherwise it blocks only
    // its owner, or the whole application when there is no owner.
    if (Flags & MB_SYSTEMMODAL) {
        box->setWindowModality(Qt::ApplicationModal);
        box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    } else {
        box->setWindowModality(Owner ? Qt::WindowModal : Qt::ApplicationModal);
    }
    return box;
}

std::unique_ptr<QFileDialog> makeFileDialog(QWidget* Owner, const FileDialogSetup& s) {
    auto dlg = std::make_unique<QFileDialog>(Owner);
    // Native dialogs cannot be driven and differ between desktops.
    dlg->setOption(QFileDialog::DontUseNativeDialog, true);
    dlg->setAcceptMode(s.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg->setFileMode(QFileDialog::AnyFile);
    dlg->setViewMode(QFileDialog::Detail);
    if (!s.InitialDir.empty())
        dlg->setDirectory(QFile::decodeName(QByteArray::fromStdString(s.InitialDir)));
    dlg->setDefaultSuffix(QString::fromStdString(s.DefaultExt));
    QStringList filters = qtNameFilters(s.Filter);
    if (!filters.isEmpty()) dlg->setNameFilters(filters);
    // Overwrite confirmation is on only for a save dialog with OverwritePrompt; an open dialog
    // never asks.
    dlg->setOption(QFileDialog::DontConfirmOverwrite, !(s.Save && s.OverwritePrompt));
    if (!s.FileName.empty())
        dlg->selectFile(QFile::decodeName(QByteArray::fromStdString(s.FileName)));
    // At its own default size, and with its default column widths, the detail columns (size,
    // type, date) are cut off: they take what their texts need and the name the rest.
    if (auto* tree = dlg->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = tree->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    QSize size(kFileDialogWidth, kFileDialogHeight);
    // Each dimension is clamped on its own: on an available area of 1280×480 the dialog opens at
    // 860×480.
    if (const QScreen* screen = Owner ? Owner->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    dlg->resize(size);
    return dlg;
}

// "description|pattern|..." as Qt name filters; "*.*" means every file here too.
QStringList qtNameFilters(const std::string& filter) {
    QStringList parts = cp1251::toQString(filter).split(QLatin1Char('|'));
    QStringList result;
    // Parts are read as description/pattern pairs and a trailing unpaired part is dropped:
    // "Text|*.txt;*.log|All|*.*" gives "Text (*.txt *.log)" and "All (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Both bounded as every control's text: the description is shown, and the dialog tries
        // every pattern on every file of its folder.
        QStringList patterns = parts[i + 1]
                                   .left(qsizetype(MaxControlText))
                                   .split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            if (p == QLatin1String("*.*")) p = QStringLiteral("*");
        }
        result << parts[i].left(qsizetype(MaxControlText)) + QStringLiteral(" (") +
                      patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return result;
}

int MessageBoxA(QWidget* Owner, const std::string& Text, const std::string& Caption,
                uint32_t Flags) {
    // Every program's boxes come here: a text of megabytes would take the box many seconds to
    // lay out, and no screen shows more than the bound.
    const std::string text(controlBytes(Text)), caption(controlBytes(Caption));
    SeamState& st = seam();
    if (!st.scripted) return realMessageBox(Owner, text, caption, Flags);

    uiseam::Shown rec;
    rec.kind = uiseam::Kind::MessageBox;
    rec.text = text;
    rec.caption = caption;
    rec.flags = Flags;
    rec.owner = Owner;
    // Every type that buttonsOf maps to a lone OK counts here, so such boxes take IDOK without a
    // failure when the queue is empty.
    const bool onlyOk = buttonsOf(Flags).size() == 1;
    bool reported = false;
    if (auto a = st.take({Answer::Type::Button}, "a message box", reported)) {
        rec.result = a->id;
    } else {
        // An empty queue and a mismatched answer both fall back to the default button and mark the
        // record unanswered; only the empty queue is reported here.
        rec.result = defaultButtonOf(Flags);
        rec.answered = false;
        if (!onlyOk && !reported) st.fail("message box without a queued answer: " + text);
    }
    st.shown.push_back(rec);
    return rec.result;
}

void MessageBeep(uint32_t Type) {
    SeamState& st = seam();
    if (!st.scripted) {
        QApplication::beep();
        return;
    }
    uiseam::Shown rec;
    rec.kind = uiseam::Kind::Beep;
    rec.flags = Type;
    st.shown.push_back(rec);
}

int ExecModal(QDialog& Dialog) {
    SeamState& st = seam();
    if (!st.scripted) return Dialog.exec();
    uiseam::Shown rec;
    rec.kind = uiseam::Kind::Modal;
    // The title is stored as UTF-8 through toStdString, unlike the byte strings of message box
    // records.
    rec.text = Dialog.windowTitle().toStdString();
    rec.owner = Dialog.parentWidget();
    bool reported = false;
    if (auto a = st.take({Answer::Type::Modal}, "a modal window", reported)) {
        rec.result = a->modal ? a->modal(Dialog) : 0;
    } else if (st.modalHandler && !reported) {
        rec.result = st.modalHandler(Dialog);
    } else {
        rec.answered = false;
    }
    st.shown.push_back(rec);
    return rec.result;
}

FileDialogSetup TFileDialog::setup() const {
    FileDialogSetup s;
    s.Save = save_;
    s.InitialDir = InitialDir;
    s.DefaultExt = DefaultExt;
    s.Filter = Filter;
    s.OverwritePrompt = OverwritePrompt;
    s.FileName = FileName;
    return s;
}

bool TFileDialog::Execute(QWidget* Owner) {
    SeamState& st = seam();
    // The real dialog writes FileName only when the user accepts; a cancel leaves it as it was.
    if (!st.scripted) return realFileDialog(Owner, setup(), FileName);

    uiseam::Shown rec;
    rec.kind = save_ ? uiseam::Kind::SaveDialog : uiseam::Kind::OpenDialog;
    rec.owner = Owner;
    rec.dialog = setup();
    bool reported = false;
    auto a = st.take({Answer::Type::File, Answer::Type::Cancel},
                     save_ ? "a save dialog" : "an open dialog", reported);
    // An empty queue is reported here, while a mismatch was already reported by take; a Cancel
    // answer keeps answered true with result 0.
    if (!a) {
        rec.answered = false;
        if (!reported)
            st.fail(std::string(save_ ? "save" : "open") + " dialog without a queued answer");
    }
    if (a && a->type == Answer::Type::File) {
        // FileName is replaced by the resolved name, and that same name is recorded, so the caller
        // and the test see one value.
        FileName = typedName(rec.dialog, a->fileName);
        rec.result = 1;
        rec.fileName = FileName;
    }
    st.shown.push_back(rec);
    return rec.result == 1;
}

} // namespace shell

namespace uiseam {

void setScripted(bool on) {
    seam().scripted = on;
}
bool scripted() {
    return seam().scripted;
}

void answerButton(int id) {
    seam().answers.push_back({Answer::Type::Button, id, {}, {}});
}
void answerFile(const std::string& fileName) {
    seam().answers.push_back({Answer::Type::File, 0, fileName, {}});
}
void answerCancel() {
    seam().answers.push_back({Answer::Type::Cancel, 0, {}, {}});
}
void answerModal(std::function<int(QDialog&)> handle) {
    seam().answers.push_back({Answer::Type::Modal, 0, {}, std::move(handle)});
}
void setModalHandler(std::function<int(QDialog&)> handle) {
    seam().modalHandler = std::move(handle);
}

const std::vector<Shown>& shown() {
    return seam().shown;
}

std::vector<Shown> shown(Kind kind) {
    std::vector<Shown> out;
    for (const Shown& s : seam().shown)
        if (s.kind == kind) out.push_back(s);
    return out;
}

std::size_t pendingAnswers() {
    return seam().answers.size();
}

// The scripted flag, the standing modal handler and the failure handler are left as they are.
void clear() {
    seam().answers.clear();
    seam().shown.clear();
}

void setFailureHandler(std::function<void(const std::string&)> handler) {
    seam().failure = std::move(handler);
}

Script::Script() {
    clear();
}

Script::~Script() {
    // Leftover answers are reported once with their count, e.g. "2 queued answer(s) never used",
    // before the final clear.
    if (!seam().answers.empty())
        seam().fail(std::to_string(seam().answers.size()) + " queued answer(s) never used");
    clear();
}

} // namespace uiseam
