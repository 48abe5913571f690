// Arbitrary bytes as a help text, rendered and laid out in the shown help window. The control
// must hold exactly the text between the commands, with a line break for every "n" command; a
// text taller than the control can lay out keeps its beginning.
#include <QApplication>
#include <QTextEdit>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/application.h"
#include "help/help_window.h"
#include "shell/codepage.h"

namespace {

TfmHelp* window = nullptr;

// A chunk as the control gives it back: every line end a line break, no-break spaces plain.
QString asShown(std::string_view chunk) {
    QString q = cp1251::toQString(chunk);
    q.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    q.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    q.replace(QChar(0x00A0), QLatin1Char(' '));
    return q;
}

// The plain text of a rendering, worked out on its own: chunks between complete commands, the
// unterminated rest as it stands.
QString expectedText(std::string_view text) {
    QString out;
    for (;;) {
        const auto open = text.find("{{{");
        const auto close = open == std::string_view::npos ? open : text.find("}}}", open + 3);
        if (close == std::string_view::npos) {
            out += asShown(text);
            return out;
        }
        out += asShown(text.substr(0, open));
        if (text.substr(open + 3, close - open - 3) == "n") out += QLatin1Char('\n');
        text.remove_prefix(close + 3);
    }
}

} // namespace

// A font name seen for the first time grows the font library's caches for good: no leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static qor::Application app(*argc, *argv);
    window = new TfmHelp(); // lives as long as the process
    window->show();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    window->RenderHelpText(text);
    const QString shown = window->reText->toPlainText(), expected = expectedText(text);
    // Within the length fuzzed only big letters make a text that tall.
    const bool mayBeCut = text.find("{{{s=") != std::string::npos;
    if (!expected.startsWith(shown) || (shown != expected && !mayBeCut)) std::abort();
    return 0;
}
