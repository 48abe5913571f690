// A shape control: a rectangle over its whole size, outlined one pixel wide in the pen's colour
// and filled with the brush's, both roles of the control's palette.
#pragma once

#include <QPalette>
#include <QWidget>

class TShape : public QWidget {
public:
    explicit TShape(QWidget* Parent = nullptr);

    QPalette::ColorRole brushColor() const { return brush_; }
    void setBrushColor(QPalette::ColorRole Role);
    QPalette::ColorRole penColor() const { return pen_; }
    void setPenColor(QPalette::ColorRole Role);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QPalette::ColorRole brush_ = QPalette::Base;
    QPalette::ColorRole pen_ = QPalette::WindowText;
};
