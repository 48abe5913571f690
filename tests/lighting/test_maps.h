// Small cell maps for the lighting tests: text rows (X wall, . floor) and the shipped maps.
#pragma once

#include <QImage>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "lighting/brivo_variant.h"

QImage imageFromRows(const std::vector<std::string>& Rows);
// The shipped map of a variant (1 or 2), as the program loads it.
QImage shippedMap(int Variant);
// The text the shipped map was made from.
std::vector<std::string> shippedMapRows(int Variant);

// A variant of the lighting window on pictures written for a test into Folder: the cell map
// from Rows, dark and lit pictures of the size the map asks for, the shipped sprites, and the
// rest of variant 1's table (its level, so its texts and per-user folder).
class TestVariant {
public:
    TestVariant(const std::filesystem::path& Folder, const std::vector<std::string>& Rows);
    TestVariant(const TestVariant&) = delete;
    TestVariant& operator=(const TestVariant&) = delete;

    const TVariant& table() const { return FTable; }
    // The file of a picture of the map list (MapCells, MapDark, MapLit).
    std::filesystem::path picture(int Index) const { return FPaths[size_t(Index)]; }

private:
    std::array<std::string, 3> FPaths;
    TVariant FTable;
};
