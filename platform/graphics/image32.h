// Image control and image view: a widget that composes its layers, bottom to top, over a
// background colour at scale 1, and routes mouse events to them.
#pragma once

#include <QWidget>
#include <functional>

#include "bitmap32.h"
#include "layers.h"

enum TRepaintMode { rmFull, rmOptimizer };

// Left, right and middle as the layers know them; false for any other button.
bool ToMouseButton(Qt::MouseButton B, TMouseButton& Out);

class TImage32 : public QWidget {
    Q_OBJECT
public:
    explicit TImage32(QWidget* Parent = nullptr);
    ~TImage32() override;

    TLayerCollection& Layers() { return m_layers; }
    TColor32 Color() const { return m_color; }
    void SetColor(TColor32 Color);
    TRepaintMode RepaintMode() const { return m_repaintMode; }
    void SetRepaintMode(TRepaintMode Mode) { m_repaintMode = Mode; }

    // Composes the view into Buffer, sized to the control, without showing anything.
    void PaintTo(TBitmap32& Buffer);
    // Composes into the control's own paint buffer and returns it.
    const TBitmap32& Render();
    void Changed() { update(); }

    // The view's own mouse events, in view pixels; Layer is the layer under the pointer
    // that took the event, or nullptr.
    std::function<void(TMouseButton Button, int X, int Y, TCustomLayer* Layer)> OnMouseDown;
    std::function<void(TMouseButton Button, int X, int Y, TCustomLayer* Layer)> OnMouseUp;
    std::function<void(int X, int Y)> OnMouseMove;
    std::function<void()> OnMouseLeave;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    TBitmap32 m_buffer;
    TLayerCollection m_layers;
    TColor32 m_color = 0xFFFFFFFF;
    TRepaintMode m_repaintMode = rmFull;
    TCustomLayer* m_captured = nullptr;
};

// The scrollable view of the original has no scrolling to do here: the field fits at scale 1.
class TImgView32 : public TImage32 {
    Q_OBJECT
public:
    using TImage32::TImage32;
};
