// The end driver's side of Brivo1: its window type, where the driver clicks and how it runs the
// program; it has no solver's pump to end in.
// Included once, by program_end_driver.cpp, after its own includes.
#pragma once

#include "lighting/BrivoForm.h"
#include "lighting/brivo_program.h"

using TForm = TfrmBrivo;
static QWidget* fieldOf(TForm& W) {
    return W.imgField;
}
static QPoint pixelOf(int X, int Y) {
    return {GridToPixel(X), GridToPixel(Y)};
}
static QAbstractButton* clearButton(TForm& W) {
    return W.btClear;
}
static int runProgram(const std::function<int(TForm&)>& Loop) {
    return RunBrivo(Variant1, Loop);
}
static const char* const solutionName = "end.qor-Brivo";
static void armPump(TForm&, int32_t) {}
static void armPumpAtFirstShowing() {}
