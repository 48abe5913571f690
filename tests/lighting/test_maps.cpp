/*
 * Builds the map images that the lighting tests read. Text rows become wall and floor pixels, the
 * shipped maps come from the resources, and their text comes from the source tree. TestVariant
 * writes a map, a dark and a lit PNG into a folder, then points its copy of variant 1's map list
 * at those files.
 */
#include "test_maps.h"

#include <fstream>

#include "common/test_env.h"
#include "lighting/Polygons.h"

QImage imageFromRows(const std::vector<std::string>& Rows) {
    const int H = static_cast<int>(Rows.size());
    const int W = H ? static_cast<int>(Rows[0].size()) : 0;
    QImage Image(W, H, QImage::Format_ARGB32);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X)
            Image.setPixel(X, Y, Rows[Y][X] == 'X' ? WallColor : FloorColor);
    return Image;
}

QImage shippedMap(int Variant) {
    return QImage(QString(":/lighting/map-variant%1.png").arg(Variant));
}

std::vector<std::string> shippedMapRows(int Variant) {
    std::ifstream In(qortest::sourceDir() / "resources/lighting" /
                     ("map-variant" + std::to_string(Variant) + ".txt"));
    std::vector<std::string> Rows;
    for (std::string Line; std::getline(In, Line);)
        if (!Line.empty()) Rows.push_back(Line);
    return Rows;
}

TestVariant::TestVariant(const std::filesystem::path& Folder, const std::vector<std::string>& Rows)
    : FTable(Variant1) {
    std::filesystem::create_directories(Folder);
    const QImage Map = imageFromRows(Rows);
    // The dark and lit pictures get 10 pixels per cell plus one cell of margin on each side, so a
    // 3 by 2 map gives 50 by 40.
    QImage Dark(10 * (Map.width() + 2), 10 * (Map.height() + 2), QImage::Format_ARGB32);
    QImage Lit(Dark.size(), QImage::Format_ARGB32);
    Dark.fill(0xFF202830u);
    Lit.fill(0xFFE0D8A0u);
    const QImage* Pictures[] = {&Map, &Dark, &Lit};
    const char* Names[] = {"map.png", "dark.png", "lit.png"};
    for (size_t I = 0; I < FPaths.size(); ++I) {
        FPaths[I] = (Folder / Names[I]).string();
        Pictures[I]->save(QString::fromStdString(FPaths[I]), "PNG");
        // MapList keeps pointers into FPaths, which this object owns, so they stay valid only
        // while the object lives.
        FTable.MapList[I] = FPaths[I].c_str();
    }
}
