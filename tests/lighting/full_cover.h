// Plans of the shipped maps and sets of lights that light their whole floor, for the tests of
// the lighting core and window.
#pragma once

#include <memory>
#include <vector>

#include "lighting/Polygons.h"
#include "lighting/brivo_lightset.h"
#include "lighting/brivo_plan.h"

// The plan of a shipped map (variant 1 or 2), made once.
const TPlan& shippedPlan(int Variant);

// Greedy: adds the open lattice point whose region lights most of what is still dark until the
// whole floor counts as lit, then drops every light that the others do not need.
std::vector<TLightPos> FindFullCover(const TPlan& Plan);

// What FindFullCover found for the shipped map of a variant, kept so tests need not search.
const std::vector<TLightPos>& FullCoverLights(int Variant);

// The regions of the lights in Plan, in order.
TPolygonList RegionsOf(const TPlan& Plan, const std::vector<TLightPos>& Lights);
// The lit share of the floor that the lights give, in per cent.
long double CoverageOf(const TPlan& Plan, const std::vector<TLightPos>& Lights);
