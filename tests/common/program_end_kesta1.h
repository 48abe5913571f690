// The end driver's side of Kesta1: its window type, where the driver clicks, how it runs the
// program, and the solver's pump that an ending can come from.
// Included once, by program_end_driver.cpp, after its own includes.
#pragma once

#include "spanning_tree/kesta_program.h"
#include "spanning_tree/main.h"

using TForm = TfrmKesta;
static QWidget* fieldOf(TForm& W) {
    return W.ImgView;
}
// A click just beside a node lands on it.
static QPoint pixelOf(int X, int Y) {
    return {X + 1, Y - 1};
}
static QAbstractButton* clearButton(TForm& W) {
    return W.btnClear;
}
static int runProgram(const std::function<int(TForm&)>& Loop) {
    return RunKesta1(Loop);
}
static const char* const solutionName = "end.qor-kesta";
static TForm* pumped = nullptr;
static int32_t pumpedAt = 0;
static bool endAtFirstPump = false;
// The solver's pump, which ends the program once the field holds the last point.
static void endingPump() {
    qor::Application::ProcessMessages();
    if (pumped && (endAtFirstPump || pumped->FPointCount == pumpedAt)) standing(nullptr);
}
static void armPump(TForm& W, int32_t Points) {
    pumped = &W;
    pumpedAt = Points;
    BlackBox::MessagePump = &endingPump;
}
// The window sets its pump as it is made: the first showing's calculations come after that.
static void armPumpAtFirstShowing() {
    class Arming : public QObject {
    public:
        Arming() : QObject(qApp) {}

    protected:
        bool eventFilter(QObject* Watched, QEvent* Event) override {
            if (Event->type() == QEvent::Show && dynamic_cast<TForm*>(Watched)) {
                endAtFirstPump = true;
                armPump(*static_cast<TForm*>(Watched), 0);
                qApp->removeEventFilter(this);
            }
            return false;
        }
    };
    qApp->installEventFilter(new Arming);
}
