#include "Climber_Thread.h"

int32_t ClimberMode = 0;

TClimber::TClimber(bool CreateSuspended, int32_t Mode) {
    ClimberMode = Mode;
    if (!CreateSuspended) Start();
}

TClimber::~TClimber() {
    Stop();
}

void TClimber::Execute() {
    NameThread("Climber");
    // The animation's 50 ms pace; the markers themselves are not drawn yet.
    while (!Terminated())
        WaitForTerminate(50);
}
