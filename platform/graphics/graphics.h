// Everything of the 2-D graphics stand-ins in one include.
#pragma once

#include "bitmap32.h"
#include "color32.h"
#include "image32.h"
#include "layers.h"
#include "polygon32.h"
#include "transform.h"
