// Brivo1 ended as a desktop ends programs: each ending leaves the stores that File > Exit leaves.
#include "common/program_end.h"

QOR_PROGRAM_END_TESTS(BrivoEnd, qortest::brivo1Program());
