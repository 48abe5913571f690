// Small cell maps for the lighting tests: text rows (X wall, . floor) and the shipped maps.
#pragma once

#include <QImage>
#include <string>
#include <vector>

QImage imageFromRows(const std::vector<std::string>& Rows);
// The shipped map of a variant (1 or 2), as the program loads it.
QImage shippedMap(int Variant);
// The text the shipped map was made from.
std::vector<std::string> shippedMapRows(int Variant);
