#include "shape.h"

#include <QPainter>

TShape::TShape(QWidget* Parent) : QWidget(Parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TShape::setBrushColor(QPalette::ColorRole Role) {
    brush_ = Role;
    update();
}

void TShape::setPenColor(QPalette::ColorRole Role) {
    pen_ = Role;
    update();
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.color(pen_));
    // The outline is the outermost ring of pixels: the fill is what lies inside it.
    p.fillRect(rect().adjusted(1, 1, -1, -1), pal.color(brush_));
}
