// Kesta1's point-set store format, one reader and one writer for every store that holds a
// point set: solution files, the autosave store, the record store, solutions to check.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "BlackBox.h"
#include "stores/name_value_tree.h"

// Keys, relative to the store's root. The positions are indexed from 1; "points/length" is
// the tree length in pixels (in a checking result store: in grid units).
inline constexpr const char* KeyPointCount = "points/count";
inline constexpr const char* KeyPointLength = "points/length";
inline constexpr const char* KeyPointX = "points/x_pos";
inline constexpr const char* KeyPointY = "points/y_pos";

struct TPointSet {
    int32_t Count = 0;      // as stored; 0 when missing or unreadable
    long double Length = 0; // as stored, pixels; 0 when missing or unreadable
    // Positions 1 to Count as stored (0 for a missing entry); none when Count lies outside
    // 0..MaxCount.
    std::vector<BlackBox::TPointPair> Points;
};

// Reads the point set of a store. At most MaxCount positions are read, whatever the store says.
TPointSet ReadPointSet(const TNameValueTree& Store, int32_t MaxCount);
// Writes the count, the length and the positions (Points[0] as position 1). Higher entries
// that the store held before stay, and readers ignore them.
void WritePointSet(TNameValueTree& Store, std::span<const BlackBox::TPointPair> Points,
                   long double Length);

// What a new tree does to the record store that holds Stored, its count being read with a limit
// of MaxCount. A count outside 1..MaxCount is no record at all, so it blocks no later one; a file
// that held such a count or a length is kept beside the new record.
struct TRecordDecision {
    bool Write = false;   // the tree becomes the record
    bool KeepOld = false; // the store's file is kept as it was, under its name with ".bak"
};
TRecordDecision DecideRecord(const TNameValueTree& Store, const TPointSet& Stored, int32_t MaxCount,
                             long double Length, long double Best);
