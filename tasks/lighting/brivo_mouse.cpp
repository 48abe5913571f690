// Mouse editing of the lights and the hint: the plan's and the hint button's mouse events.
#include "BrivoForm.h"

void TfrmBrivo::ClearHover() {}

void TfrmBrivo::imgFieldMouseMove(QObject*, Qt::KeyboardModifiers, int, int, TCustomLayer*) {}

void TfrmBrivo::imgFieldMouseDown(QObject*, TMouseButton, Qt::KeyboardModifiers, int, int,
                                  TCustomLayer*) {}

void TfrmBrivo::imgFieldMouseUp(QObject*, TMouseButton, Qt::KeyboardModifiers, int, int,
                                TCustomLayer*) {}

void TfrmBrivo::imgFieldMouseLeave(QObject*) {}

void TfrmBrivo::btHintMouseDown(QObject*, TMouseButton, Qt::KeyboardModifiers, int, int) {}

void TfrmBrivo::btHintMouseUp(QObject*, TMouseButton, Qt::KeyboardModifiers, int, int) {}
