// Kesta1: the spanning-tree task.
#include "app/application.h"
#include "kesta_program.h"

int main(int argc, char** argv) {
    qor::Application app(argc, argv);
    return RunKesta1({});
}
