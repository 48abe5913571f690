#include "application.h"

#include <QLibraryInfo>
#include <QTranslator>
#include <csignal>
#include <exception>

#include "font_substitutes.h"
#include "shell/codepage.h"
#include "shell/uiseam.h"

namespace qor {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // Before any window resolves its fonts.
    installFontSubstitutes();
    // The system's own dialogs speak the system's language.
    installQtTranslator(QLocale());
    // By default the signal ends the program in the middle of a store's write, leaving its
    // temporary file; ignored, the write fails, the store answers false and the old file stays.
    std::signal(SIGXFSZ, SIG_IGN);
    // A write to the display's connection once its server is gone would end the program by
    // SIGPIPE before anything is written back; ignored, the write fails, Qt sees the broken
    // connection and ends the program its own way, through the write-back.
    std::signal(SIGPIPE, SIG_IGN);
}

Application::~Application() = default;

bool Application::installQtTranslator(const QLocale& locale) {
    if (qtTranslator_) {
        removeTranslator(qtTranslator_.get());
        qtTranslator_.reset();
    }
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    installTranslator(translator.get());
    qtTranslator_ = std::move(translator);
    return true;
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
