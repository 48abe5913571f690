// The window's life: creation, first showing, destruction, clearing, commands, settings, texts.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>

#include "Climber_Thread.h"
#include "app/application.h"
#include "help/help_window.h"
#include "main.h"
#include "shell/shell_ui.h"
#include "stores/task_texts.h"

using qortext::lookup;

TfrmKesta* frmKesta = nullptr;
int32_t DragOrigX = 0;
int32_t DragOrigY = 0;
int32_t DragIndex = -1;
bool UiReady = false;
long double BestLength = 0;

static void initKestaResources() {
    Q_INIT_RESOURCE(kesta);
}

namespace {

// Mouse events of the record label: its link look and its click. Qt hands a disabled label's
// events to its filters too, and the grey label (no record yet) must take none of them.
class RecordLabelFilter : public QObject {
public:
    explicit RecordLabelFilter(TfrmKesta* form) : QObject(form), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!static_cast<QWidget*>(watched)->isEnabled()) {
            pressed_ = false;
            return false;
        }
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            pressed_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
            form_->lblRecordMouseDown();
            return true;
        case QEvent::MouseMove:
            form_->lblRecordMouseMove();
            return true;
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(event);
            const bool click =
                pressed_ && me->button() == Qt::LeftButton &&
                static_cast<QWidget*>(watched)->rect().contains(me->position().toPoint());
            pressed_ = false;
            form_->lblRecordMouseUp();
            if (click) form_->lblRecordClick();
            return true;
        }
        case QEvent::Leave:
            form_->lblRecordMouseLeave();
            return false;
        default:
            return false;
        }
    }

private:
    TfrmKesta* form_;
    bool pressed_ = false;
};

bool isUserInput(QEvent::Type t) {
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

// Check boxes have no word wrap of their own: break the text into lines that fit. A line breaks
// only at a blank before a word that would pass the width; every other blank stays, so a text
// that fits (" - " for a missing one) is shown as it is.
QString wrapped(const QString& text, const QFontMetrics& fm, int width) {
    const QStringList words = text.split(' '); // runs of blanks give empty words
    QString out, line = words.front();
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString candidate = line + ' ' + words[i];
        if (!words[i].isEmpty() && !line.trimmed().isEmpty() &&
            fm.horizontalAdvance(candidate) > width) {
            while (line.endsWith(' '))
                line.chop(1);
            out += line + '\n';
            line = words[i];
        } else {
            line = candidate;
        }
    }
    return out + line;
}

} // namespace

// Holds back user input addressed to the window (or its controls and menus) while it is
// installed.
class TInputBlocker : public QObject {
public:
    explicit TInputBlocker(QWidget* form) : QObject(form), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!isUserInput(event->type())) return false;
        if (auto* w = qobject_cast<QWidget*>(watched)) {
            QWidget* top = w->window();
            return top == form_ ||
                   (top && top->parentWidget() && top->parentWidget()->window() == form_);
        }
        return false;
    }

private:
    QWidget* form_;
};

TfrmKesta::TfrmKesta(QWidget* Parent, std::span<const PictureSetup> Pictures) : TQORForm(Parent) {
    initKestaResources();
    setupUi(this);

    // Tahoma of 11 pixels; the record label in the link colour; single border, minimise but
    // no maximise. The field's preparation fixes the client size.
    setTahomaFont(11);
    lblRecordMouseLeave();
    setTaskWindowFlags();

    loadPictures(Pictures);
    wireControls();

    // The window is whole but for its field: only now do the unit's variables take it. The
    // marker thread reaches it through frmKesta from the first build of the layers on.
    // (Inside the class the bare name is the layout class's.)
    ::frmKesta = this;
    UiReady = false;
    BestLength = 0;
    DragIndex = -1;
    BlackBox::MessagePump = &qor::Application::ProcessMessages;
    try {
        FormCreate();
    } catch (...) {
        // No destructor runs for a window that was never made: the marker thread ends while
        // everything it reads is still there, and the unit variable forgets the window.
        abandonCreation();
        throw;
    }
}

void TfrmKesta::abandonCreation() {
    FClimberAllowed = false;
    FClimber.reset();
    delete FRecordFilter;
    FRecordFilter = nullptr;
    delete FBlocker;
    FBlocker = nullptr;
    if (::frmKesta == this) ::frmKesta = nullptr;
}

TfrmKesta::~TfrmKesta() {
    // The filters call into this window: they go before it is only a QWidget any more.
    delete FRecordFilter;
    delete FBlocker;
    FBlocker = nullptr;
    destroyOnce();
    if (::frmKesta == this) ::frmKesta = nullptr;
}

void TfrmKesta::wireControls() {
    connect(btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
    connect(btnLoad, &QPushButton::clicked, this, [this] { btnLoadClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnReCalc, &QPushButton::clicked, this, [this] { btnReCalcClick(); });
    // A state set from code runs the handler as a user's click does: toggled fires for both.
    connect(chkAuto, &QCheckBox::toggled, this, [this] { chkAutoClick(); });
    connect(chkClimber, &QCheckBox::toggled, this, [this] { chkClimberClick(); });
    connect(N2, &QAction::triggered, this, [this] { N2Click(); });
    connect(N4, &QAction::triggered, this, [this] { N4Click(); });
    connect(N5, &QAction::triggered, this, [this] { N5Click(); });
    connect(N7, &QAction::triggered, this, [this] { N7Click(); });
    connect(N8, &QAction::triggered, this, [this] { N8Click(); });
    connect(N9, &QAction::triggered, this, [this] { N9Click(); });
    FRecordFilter = new RecordLabelFilter(this);
    lblRecord->installEventFilter(FRecordFilter);
    FBlocker = new TInputBlocker(this);
    lblRecord->setMouseTracking(true);
    ImgView->OnMouseMove = [this](int x, int y) { ImgViewMouseMove(x, y); };
    ImgView->OnMouseLeave = [this] { ImgViewMouseLeave(); };
    FClimberTicked = chkClimber->isChecked();
    FReCalcEnabled = btnReCalc->isEnabled();
}

void TfrmKesta::setReCalcEnabled(bool Enabled) {
    btnReCalc->setEnabled(Enabled);
    FReCalcEnabled = Enabled;
}

void TfrmKesta::setCaption(QLabel* Label, const std::string& Key, const std::string& Tail) {
    Label->setText(qortext::controlText(lookup(FLocalization, Key) + Tail));
}

int TfrmKesta::messageBox(const std::string& Key, uint32_t Flags) {
    // The box bounds its texts itself, as for every program.
    return shell::MessageBoxA(this, lookup(FLocalization, Key),
                              lookup(FLocalization, "/form/caption"), Flags);
}

void TfrmKesta::showLength(QLabel* Label, const std::string& Key, long double Pixels) {
    Label->setText(
        qortext::controlText(qortext::captionAndNumber(lookup(FLocalization, Key), Pixels / 13)));
}

void TfrmKesta::closeEvent(QCloseEvent* Event) {
    // A close that arrives while the solver pumps messages waits for the calculation's end.
    if (FCalculating > 0) {
        FCloseRequested = true;
        Event->ignore();
        return;
    }
    TQORForm::closeEvent(Event);
}

void TfrmKesta::startClimber() {
    FClimber.reset();
    FClimber = std::make_unique<TClimber>(false, 2);
}

void TfrmKesta::closeIfRequested() {
    if (FCloseRequested && FCalculating == 0) {
        FCloseRequested = false;
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
    }
}

void TfrmKesta::FormCreate() {
    StartTask(2009, "kesta", 1);
    ImgView->SetRepaintMode(rmOptimizer);
    ResetDesk(false);
    CreateLayers();
    FPointCount = 0;
    DragIndex = -1;
}

void TfrmKesta::FormShow() {
    if (!UiReady) {
        LocalizeTexts();
        ResetDesk(false);
        CreateLayers();
        RestoreAutosave();
        LoadRecord(false);
        UiReady = true;
        if (chkAuto->isChecked()) Recalculate(true, false);
        LoadSettings();
    }
    HideSplash(this);
}

void TfrmKesta::FormDestroy() {
    FormDestroyStores();
    ResetDesk(false);
}

void TfrmKesta::FormDestroyStores() {
    if (FSettingsLoaded) SaveSettings();
}

bool TfrmKesta::ResetDesk(bool Ask) {
    FLocalization = GetTaskLocalization();
    if (Ask && FPointCount > 0) {
        const int answer = messageBox(
            "/messages/fullDesk", shell::MB_YESNO | shell::MB_ICONWARNING | shell::MB_DEFBUTTON2);
        if (answer != shell::IDYES) return false;
        FPointCount = 0;
        SaveAutosave();
    }
    FCurLength = 0;
    if (UiReady) {
        setCaption(lblAllPoints, "/form/allPoints", " " + std::to_string(MaxFieldPoints));
        setCaption(lblPoints, "/form/pointsOnDesk", " 0");
        setCaption(lblCurrentLength, "/form/curLength", " 0");
    }
    FClimberAllowed = false;
    FClimber.reset(); // stopped before the layers that it changes go
    FMarkerLayers.clear();
    FPoints.reset();
    FWorkPolygon.reset();
    FDotFiller.reset();
    FGridLayer.reset();
    FResultLayer.reset();
    FPointsLayer.reset();
    ImgView->Layers().Clear();
    ImgView->SetColor(0xFFFFFFFF);
    // No drag survives the points it referred to.
    FDragActive = false;
    DragIndex = -1;
    return true;
}

void TfrmKesta::btnClearClick() {
    if (ResetDesk(true)) CreateLayers();
}
void TfrmKesta::N2Click() {
    btnClearClick();
}
void TfrmKesta::btnLoadClick() {
    LoadSolution();
}
void TfrmKesta::N4Click() {
    LoadSolution();
}
void TfrmKesta::btnSaveClick() {
    SaveSolution();
}
void TfrmKesta::N5Click() {
    SaveSolution();
}
void TfrmKesta::btnReCalcClick() {
    Recalculate(true, true);
}
void TfrmKesta::N7Click() {
    close();
}
void TfrmKesta::N8Click() {
    ShowStatement(true);
}
void TfrmKesta::N9Click() {
    ShowUserManual(true);
}

void TfrmKesta::lblRecordClick() {
    if (ResetDesk(true)) {
        CreateLayers();
        LoadRecord(true);
    }
}

void TfrmKesta::chkAutoClick() {
    SaveSettings();
    if (chkAuto->isChecked()) Recalculate(true, true);
}

void TfrmKesta::chkClimberClick() {
    FClimberTicked = chkClimber->isChecked();
    if (chkClimber->isChecked()) {
        FClimberAllowed = true;
        if (!FClimber) startClimber();
    } else {
        FClimberAllowed = false;
    }
}

void TfrmKesta::LoadSettings() {
    FLocalization = GetTaskLocalization();
    TNameValueTree* S = GetSettingsStore();
    bool a = true, c = true;
    if (S) {
        a = S->ReadBool("/settings/AutoUpdate", true, 0);
        c = S->ReadBool("/settings/Climber", true, 0);
    }
    chkAuto->setChecked(a);
    chkClimber->setChecked(c);
    FSettingsLoaded = true;
    setReCalcEnabled(!chkAuto->isChecked());
    ShowStatement(false);
}

void TfrmKesta::SaveSettings() {
    TNameValueTree* S = GetSettingsStore();
    if (!S) return;
    S->WriteBool("/settings/AutoUpdate", chkAuto->isChecked(), 0);
    S->WriteBool("/settings/Climber", chkClimber->isChecked(), 0);
    S->Flush();
}

void TfrmKesta::LocalizeTexts() {
    FLocalization = GetTaskLocalization();
    auto text = [this](const std::string& key) { return qortext::controlText(FLocalization, key); };
    setWindowTitle(text("/form/caption"));
    btnReCalc->setText(text("/form/reCalc"));
    btnClear->setText(text("/form/clear"));
    btnLoad->setText(text("/form/load"));
    btnSave->setText(text("/form/save"));
    const int textWidth = chkAuto->width() - 22; // what the indicator leaves
    chkAuto->setText(wrapped(text("/form/autoCalc"), chkAuto->fontMetrics(), textWidth));
    chkClimber->setText(wrapped(text("/form/Climber"), chkClimber->fontMetrics(), textWidth));
    setCaption(lblAllPoints, "/form/allPoints", " " + std::to_string(MaxFieldPoints));
    setCaption(lblPoints, "/form/pointsOnDesk", " 0");
    setCaption(lblCurrentLength, "/form/curLength", " 0");
    setCaption(lblRecord, "/form/record", " 0");
    N1->setTitle(text("/form/file"));
    N2->setText(text("/form/clear"));
    N4->setText(text("/form/load"));
    N5->setText(text("/form/save"));
    N7->setText(text("/form/close"));
    N8->setText(text("/form/statement"));
    N9->setText(text("/form/help"));
}
