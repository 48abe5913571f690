// The application object: Qt's application with the dispatch the programs rely on.
#pragma once

#include <QApplication>
#include <QLocale>
#include <memory>
#include <string>

class QTranslator;

namespace qor {

class Application : public QApplication {
    Q_OBJECT
public:
    // Also maps the fonts our layouts and texts name to installed ones of like metrics, loads
    // Qt's own texts (dialog buttons and labels) in the user's language, and lets a write that
    // meets the file-size limit, or goes to a peer that is gone (the display's server), fail
    // instead of ending the program.
    Application(int& argc, char** argv);
    ~Application() override;

    // Replaces Qt's own texts by their translation for the locale; false (and Qt's English
    // texts) when there is none.
    bool installQtTranslator(const QLocale& locale);

    // Dispatches one event. An exception that leaves a handler ends here: its text is shown in
    // the default error box and the program goes on with the next event.
    bool notify(QObject* receiver, QEvent* event) override;

    // The title of the program (the caption of the default error box); the executable's name
    // unless the program set a display name.
    static std::string Title();

    // The default error box: the text (Windows-1251 bytes), an error icon, the title, OK.
    static void ShowException(const std::string& text);

    // Handles every pending event once and returns when none is waiting.
    static void ProcessMessages();

private:
    std::unique_ptr<QTranslator> qtTranslator_;
};

} // namespace qor
