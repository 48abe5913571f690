#include "task_fixture.h"
