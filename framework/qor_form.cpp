#include "qor_form.h"

#include "application.h"
#include "shell_ui.h"

TQORForm::TQORForm(QWidget* parent) : QMainWindow(parent) {}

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
