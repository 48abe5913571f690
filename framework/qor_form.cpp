#include "qor_form.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>
#include <algorithm>

#include "app/application.h"
#include "shell/shell_ui.h"

TQORForm::TQORForm(QWidget* parent) : QMainWindow(parent) {}

void TQORForm::setFixedClientSize(int Width, int Height) {
    if (!centralWidget()) setCentralWidget(new QWidget(this));
    centralWidget()->setFixedSize(Width, Height);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TQORForm::setTaskWindowFlags() {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
}

QFont TQORForm::tahomaFont(int PixelHeight, const QFont& Base) {
    QFont f = Base;
    f.setFamilies({QStringLiteral("Tahoma")});
    f.setPixelSize(PixelHeight);
    return f;
}

void TQORForm::setTahomaFont(int PixelHeight) {
    setFont(tahomaFont(PixelHeight, font()));
    // The drop-down menus are windows of their own and take no font from this one: they get
    // the one the menu bar shows, so that the bar and its menus read alike.
    for (QMenu* menu : findChildren<QMenu*>())
        menu->setFont(font());
}

void TQORForm::centreOnScreen(QWidget& Window) {
    QScreen* screen = Window.screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // The size the window will show with; its frame only where the platform knows it already.
    Window.ensurePolished();
    if (Window.layout()) Window.layout()->activate();
    QSize size = Window.size();
    if (const QWindow* handle = Window.windowHandle()) {
        const QMargins m = handle->frameMargins();
        size += QSize(m.left() + m.right(), m.top() + m.bottom());
    }
    Window.move(centredPosition(screen->availableGeometry(), size));
}

QPoint TQORForm::centredPosition(const QRect& Area, const QSize& Size) {
    return {Area.x() + std::max(0, (Area.width() - Size.width()) / 2),
            Area.y() + std::max(0, (Area.height() - Size.height()) / 2)};
}

void TQORForm::setVisible(bool Visible) {
    // Placed before the window system's window exists, so the position goes with its creation.
    if (Visible && !centred_ && isWindow()) {
        centred_ = true;
        centreOnScreen(*this);
    }
    QMainWindow::setVisible(Visible);
}

void TQORForm::showEvent(QShowEvent* Event) {
    QMainWindow::showEvent(Event);
    // A spontaneous show is the window system's (a restore from the task bar), not a showing.
    if (!Event->spontaneous()) FormShow();
}

void TQORForm::destroyOnce() {
    if (destroyed_) return;
    destroyed_ = true;
    FormDestroy();
}

void TQORForm::abandon() {
    if (destroyed_) return;
    destroyed_ = true;
    // The handler whose loop came up last would have gone on first. Nothing may leave an exit
    // handler, and the remaining work still runs.
    while (!owedStoreWork_.empty()) {
        const std::function<void()> work = std::move(owedStoreWork_.back());
        owedStoreWork_.pop_back();
        try {
            work();
        } catch (...) {
        }
    }
    FormDestroyStores();
}

TQORForm::TOwedStoreWork::TOwedStoreWork(TQORForm& Form, std::function<void()> Work)
    : form_(Form), depth_(Form.owedStoreWork_.size()) {
    form_.owedStoreWork_.push_back(std::move(Work));
}

TQORForm::TOwedStoreWork::~TOwedStoreWork() {
    // Gone already when abandon did it.
    if (form_.owedStoreWork_.size() > depth_) form_.owedStoreWork_.resize(depth_);
}

bool TQORForm::event(QEvent* e) {
    if (e->type() == WM_APP42) {
        WMApp42(e);
        return true;
    }
    return QMainWindow::event(e);
}

void TQORForm::WMApp42(QEvent* Message) {
    Message->accept();
}

bool MessageDialog(const std::string& Text, uint8_t Kind) {
    // The captions are Windows-1251 bytes: Предупреждение, Ошибка, Информация, Подтверждение.
    std::string caption;
    uint32_t flags = shell::MB_OK;
    switch (Kind) {
    case mkWarning:
        caption = "\xCF\xF0\xE5\xE4\xF3\xEF\xF0\xE5\xE6\xE4\xE5\xED\xE8\xE5";
        flags = shell::MB_ICONWARNING | shell::MB_OK;
        break;
    case mkError:
        caption = "\xCE\xF8\xE8\xE1\xEA\xE0";
        flags = shell::MB_ICONERROR | shell::MB_OK;
        break;
    case mkInformation:
        caption = "\xC8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xFF";
        flags = shell::MB_ICONINFORMATION | shell::MB_OK;
        break;
    case mkConfirmation:
        caption = "\xCF\xEE\xE4\xF2\xE2\xE5\xF0\xE6\xE4\xE5\xED\xE8\xE5";
        flags = shell::MB_ICONQUESTION | shell::MB_YESNO;
        break;
    case mkApplicationError:
        caption = qor::Application::Title();
        flags = shell::MB_ICONERROR | shell::MB_OK;
        break;
    default:
        break;
    }
    return shell::MessageBoxA(nullptr, Text, caption, flags | shell::MB_SYSTEMMODAL) ==
           shell::IDYES;
}
