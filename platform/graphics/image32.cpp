/*
 * Implements the image view widget: each paint composes the layer stack into one reusable buffer
 * and copies it to the screen, and mouse presses and releases are routed first to a layer and then
 * to the view's own handlers. Composition clears to the background colour, then paints each
 * visible layer bottom to top, each followed by its OnPaint handler. A pressed layer is captured
 * so that it also gets the matching release. The collection's remove hook clears that capture, so
 * the capture never points at a layer that has left the collection.
 */
#include "image32.h"

#include <QMouseEvent>
#include <QPainter>

bool ToMouseButton(Qt::MouseButton B, TMouseButton& Out) {
    switch (B) {
    case Qt::LeftButton:
        Out = mbLeft;
        return true;
    case Qt::RightButton:
        Out = mbRight;
        return true;
    case Qt::MiddleButton:
        Out = mbMiddle;
        return true;
    default:
        return false;
    }
}

TImage32::TImage32(QWidget* Parent) : QWidget(Parent) {
    setMouseTracking(true);
    // The buffer is cleared to an opaque colour over the whole widget, so Qt need not erase the
    // widget before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_layers.OnChange = [this] { update(); };
    m_layers.OnRemove = [this](TCustomLayer* L) {
        if (m_captured == L) m_captured = nullptr;
    };
}

TImage32::~TImage32() {
    // The hooks are dropped before Clear, so freeing the layers neither requests a repaint nor
    // runs the capture hook while the widget is being destroyed.
    m_layers.OnChange = nullptr;
    m_layers.OnRemove = nullptr;
    m_layers.Clear();
}

void TImage32::SetColor(TColor32 Color) {
    m_color = Color;
    update();
}

void TImage32::PaintTo(TBitmap32& Buffer) {
    if (Buffer.Width() != width() || Buffer.Height() != height()) Buffer.SetSize(width(), height());
    if (Buffer.Empty()) return;
    // The buffer is drawn into many times per pass; it reports one change at the end.
    Buffer.BeginUpdate();
    // Alpha is forced to 255, so the background is opaque even for a translucent Color, and layer
    // blending takes the opaque-destination path of color32::blend.
    Buffer.Clear(m_color | 0xFF000000u);
    for (int i = 0; i < m_layers.Count(); ++i) {
        TCustomLayer* layer = m_layers.Items(i);
        if (!layer->Visible()) continue;
        layer->Paint(Buffer);
        if (layer->OnPaint) layer->OnPaint(layer, Buffer);
    }
    Buffer.EndUpdate();
    // EndUpdate does not report by itself, so this sends the pass's single change notice.
    Buffer.Changed();
}

const TBitmap32& TImage32::Render() {
    PaintTo(m_buffer);
    return m_buffer;
}

void TImage32::paintEvent(QPaintEvent*) {
    PaintTo(m_buffer);
    QPainter painter(this);
    // Source mode copies the buffer's pixels as they are, instead of blending them over the
    // widget's old contents.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (!m_buffer.Empty()) painter.drawImage(0, 0, m_buffer.Image());
}

void TImage32::mousePressEvent(QMouseEvent* Event) {
    TMouseButton button;
    if (!ToMouseButton(Event->button(), button)) return;
    const QPoint p = Event->position().toPoint();
    TCustomLayer* layer = m_layers.MouseHit(p.x(), p.y());
    // The capture is set even to nullptr, so a press over no layer makes the release fall back to
    // hit testing.
    m_captured = layer;
    if (layer && layer->OnMouseDown) layer->OnMouseDown(layer, button, p.x(), p.y());
    // The handler may have freed the layer.
    if (m_layers.IndexOf(layer) < 0) layer = nullptr;
    if (OnMouseDown) OnMouseDown(button, p.x(), p.y(), layer);
}

void TImage32::mouseReleaseEvent(QMouseEvent* Event) {
    TMouseButton button;
    if (!ToMouseButton(Event->button(), button)) return;
    const QPoint p = Event->position().toPoint();
    // The layer that took the press gets the release, wherever the pointer is now.
    TCustomLayer* layer = m_captured ? m_captured : m_layers.MouseHit(p.x(), p.y());
    // The capture ends only when no button is still held, so a layer pressed with two buttons gets
    // both releases.
    if (Event->buttons() == Qt::NoButton) m_captured = nullptr;
    if (layer && layer->OnMouseUp) layer->OnMouseUp(layer, button, p.x(), p.y());
    // The layer's release handler may also have freed it.
    if (m_layers.IndexOf(layer) < 0) layer = nullptr;
    if (OnMouseUp) OnMouseUp(button, p.x(), p.y(), layer);
}

void TImage32::mouseMoveEvent(QMouseEvent* Event) {
    const QPoint p = Event->position().toPoint();
    if (OnMouseMove) OnMouseMove(p.x(), p.y());
}

void TImage32::leaveEvent(QEvent*) {
    if (OnMouseLeave) OnMouseLeave();
}
