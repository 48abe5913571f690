// Score of a set of lights without a window: the lit area, the lit share of the floor and its
// label, the record rule, the certificate line, and the scoring and comparing of solutions.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Polygons.h"
#include "stores/name_value_tree.h"

// The whole floor counts as lit from this share on (the extended value nearest to it); a
// checked solution keeps its score only strictly between the two bounds.
constexpr long double FullCoverage = 99.9999999999L;
constexpr long double CoverageCeiling = 100.0000000001L;

// The union of the regions (null entries skipped): the set that uniting them one by one gives,
// in time near linear in their number.
std::unique_ptr<TPolygon> UnionOf(const std::vector<const TPolygon*>& Regions);
// Area of that union.
long double LitArea(const std::vector<const TPolygon*>& Regions);

// The lit share of the floor in per cent, in extended precision.
inline long double CoveragePercent(long double LitArea, int32_t FloorArea) {
    return LitArea * 100 / FloorArea;
}
constexpr bool IsFullCoverage(long double Coverage) {
    return Coverage >= FullCoverage;
}

// Value in fixed notation, rounded once to two decimals (to five significant digits from 1000
// on), DecimalSeparator in place of the point, then "%". The C locale plays no part.
QString PercentText(long double Value, const QString& DecimalSeparator);
// The coverage label: PercentText, except that a floor that is not wholly lit never reads as
// 100 per cent (it shows the text of 99.99 instead).
QString CoverageText(long double Coverage, const QString& DecimalSeparator);
// The record label: "-" without a record.
QString RecordText(int32_t Record);

// Whether a statistics update makes LightCount the new record; a tie keeps the old one.
constexpr bool IsNewRecord(bool Full, int32_t Record, int32_t LightCount) {
    return Full && (Record == -1 || LightCount < Record);
}

// The certificate line of a record: the localised "data/points" text, ": ", the record.
std::string CertificateLine(const std::string& PointsText, int32_t Record);

// The score of a checked solution: -1 when it set no record (it does not light the whole
// floor), the record when the coverage lies strictly between FullCoverage and CoverageCeiling,
// FallbackScore otherwise.
constexpr int32_t SolutionScore(int32_t Record, long double Coverage, int32_t FallbackScore) {
    if (Record == -1) return -1;
    return Coverage > FullCoverage && Coverage < CoverageCeiling ? Record : FallbackScore;
}
// Writes the score into a result store as "lights": an empty text for -1.
void WriteSolutionResult(TNameValueTree& Result, int32_t Score);

// What a result without a readable "lights" counts as.
constexpr int32_t UnscoredLights = 1000000000;
// Fewer lights is better: +1 when A is better, -1 when B is, 0 for a tie.
constexpr int32_t CompareLightCounts(int32_t A, int32_t B) {
    return A > B ? -1 : A < B ? 1 : 0;
}
// The same for two results; a result that is none counts as one without a readable number.
int32_t CompareLightResults(const TNameValueTree* A, const TNameValueTree* B);
