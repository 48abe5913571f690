// The marker thread of the field: walks a marker along every edge of the drawn tree.
#pragma once

#include <cstdint>

#include "thread.h"

// The mode the window starts every worker in (the marker animation).
extern int32_t ClimberMode;

class TClimber final : public qor::TThread {
public:
    // Runs at once unless CreateSuspended; Mode 2 is the marker animation.
    TClimber(bool CreateSuspended, int32_t Mode);
    // Terminates the worker and waits for it, serving its pending synchronised calls.
    ~TClimber() override;

protected:
    void Execute() override;
};
