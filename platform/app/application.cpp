#include "application.h"

#include <exception>

#include "codepage.h"
#include "font_substitutes.h"
#include "uiseam.h"

namespace qor {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // Before any window resolves its fonts.
    installFontSubstitutes();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowException(e.what());
    } catch (...) {
        ShowException("Unknown exception");
    }
    // The event counts as handled: nothing else should act on it after a failed handler.
    return true;
}

std::string Application::Title() {
    return cp1251::fromQString(QGuiApplication::applicationDisplayName());
}

void Application::ShowException(const std::string& text) {
    shell::MessageBoxA(nullptr, text, Title(), shell::MB_OK | shell::MB_ICONERROR);
}

void Application::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace qor
