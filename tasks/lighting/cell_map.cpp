/*
 * Holds the cell map as an ARGB32 QImage and reads a cell as one scanline word, or the outer
 * colour off the map.
 */
#include "cell_map.h"

ImageCellMap::ImageCellMap(const QImage& Image, uint32_t OuterColor)
    : FImage(Image.convertToFormat(QImage::Format_ARGB32)), FOuterColor(OuterColor) {}

uint32_t ImageCellMap::PixelS(int X, int Y) const {
    if (X < 0 || Y < 0 || X >= FImage.width() || Y >= FImage.height()) return FOuterColor;
    return reinterpret_cast<const uint32_t*>(FImage.constScanLine(Y))[X];
}
