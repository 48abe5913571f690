/*
 * Runs the Brivo window through the shared task runner with the given Variant.
 */
#include "brivo_program.h"

#include "BrivoForm.h"
#include "task_program.h"

int RunBrivo(const TVariant& Variant, const std::function<int(TfrmBrivo&)>& MessageLoop) {
    return RunTaskProgram<TfrmBrivo>(MessageLoop, Variant);
}
