#include "test_maps.h"

#include <fstream>

#include "Polygons.h"
#include "test_env.h"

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
