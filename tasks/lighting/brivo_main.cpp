// Brivo1 and Brivo2: the lighting task. The build compiles this file once for each program,
// with BRIVO_VARIANT saying which variant table it carries.
#include "app/application.h"
#include "brivo_program.h"

#if BRIVO_VARIANT == 1
static constexpr const TVariant& ProgramVariant = Variant1;
#elif BRIVO_VARIANT == 2
static constexpr const TVariant& ProgramVariant = Variant2;
#else
#error "BRIVO_VARIANT must be 1 or 2"
#endif

int main(int argc, char** argv) {
    qor::Application app(argc, argv);
    return RunBrivo(ProgramVariant);
}
