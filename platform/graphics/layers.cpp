/*
 * Implements layers, their owning collection and the owning handle. A setter stores a changed
 * value and calls Update, which forwards to the collection's Changed and so to its OnChange, which
 * the view uses as its repaint request. The collection holds unique_ptrs with the bottom layer
 * first, and every removal goes through detach: OnRemove runs, ownership is let go and the layer's
 * back pointer is cleared. A handle and its layer point at each other (m_layer and m_owner), so
 * whichever goes first unhooks the other: a freed layer empties its handle, and resetting a handle
 * deletes its layer through the collection.
 */
#include "layers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Screen positions far beyond any view are kept where integer arithmetic stays exact.
constexpr double FarAway = 1 << 24;
// NaN becomes 0, and the value is clamped to ±16777216 before rounding so the int conversion
// cannot overflow; lround rounds halves away from zero, e.g. 2.5 gives 3 and -2.5 gives -3.
int toPixel(double V) {
    return int(std::lround(std::isnan(V) ? 0 : std::clamp(V, -FarAway, FarAway)));
}

} // namespace

TCustomLayer::~TCustomLayer() {
    // This keeps a handle from ever holding a freed layer.
    if (m_owner) m_owner->m_layer = nullptr;
}

void TCustomLayer::SetVisible(bool Visible) {
    if (m_visible == Visible) return;
    m_visible = Visible;
    Update();
}

int TCustomLayer::Index() const {
    return m_collection ? m_collection->IndexOf(this) : -1;
}

void TCustomLayer::BringToFront() {
    if (m_collection) m_collection->Move(this, m_collection->Count() - 1);
}

void TCustomLayer::Update() {
    if (m_collection) m_collection->Changed();
}

TBitmapLayer::TBitmapLayer() {
    // Bitmap layers take mouse events from the start, and any reported change of their bitmap
    // repaints the view.
    m_mouseEvents = true;
    m_bitmap.OnChange = [this] { Update(); };
}

void TBitmapLayer::SetLocation(const TFloatRect& Location) {
    if (m_location == Location) return;
    m_location = Location;
    Update();
}

bool TBitmapLayer::HitTest(int X, int Y) const {
    // The pixel's centre is tested, e.g. pixel (3, 4) at (3.5, 4.5).
    return m_location.Contains(float(X) + 0.5f, float(Y) + 0.5f);
}

void TBitmapLayer::Paint(TBitmap32& Buffer) {
    // The rectangle's edges are rounded to whole pixels and used as the stretch target, e.g. Left
    // 10.5 becomes 11; DrawTo clips the result to the buffer.
    const int l = toPixel(m_location.Left), t = toPixel(m_location.Top);
    const int r = toPixel(m_location.Right), b = toPixel(m_location.Bottom);
    m_bitmap.DrawTo(Buffer, l, t, r, b);
}

TRotLayer::TRotLayer() {
    // Unlike TBitmapLayer, this layer leaves m_mouseEvents false.
    m_bitmap.OnChange = [this] { Update(); };
}

void TRotLayer::SetAngle(float Degrees) {
    if (m_angle == Degrees) return;
    m_angle = Degrees;
    Update();
}

void TRotLayer::SetPosition(TFloatPoint P) {
    if (m_position == P) return;
    m_position = P;
    Update();
}

void TRotLayer::SetBitmapCenter(TFloatPoint P) {
    if (m_center == P) return;
    m_center = P;
    Update();
}

void TRotLayer::Paint(TBitmap32& Buffer) {
    if (m_bitmap.Empty() || Buffer.Empty()) return;
    // Screen = Position + R (bitmap - Center), R turning counter-clockwise on a y-down screen:
    // the bitmap's x axis (1, 0) goes to (cos a, -sin a).
    const double a = double(m_angle) * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const double px = m_position.X, py = m_position.Y, cx = m_center.X, cy = m_center.Y;
    // A sum is not finite when any term is NaN or infinite, so one test skips drawing for any bad
    // coordinate.
    if (!std::isfinite(px + py + cx + cy + a)) return;
    const int w = m_bitmap.Width(), h = m_bitmap.Height();
    // Bounding box of the turned bitmap on the screen.
    double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
    for (const auto& [u, v] :
         {std::pair{0.0, 0.0}, {double(w), 0.0}, {0.0, double(h)}, {double(w), double(h)}}) {
        // The forward map: at 90 degrees (c 0, s 1) with Center (0, 0), the corner (w, 0) lands at
        // (px, py - w), straight above Position.
        const double x = px + c * (u - cx) + s * (v - cy), y = py - s * (u - cx) + c * (v - cy);
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    // The box is widened to whole pixels and clipped to the buffer; a box wholly outside leaves x0
    // >= x1 or y0 >= y1, so no pixel is visited.
    const int x0 = std::max(toPixel(std::floor(minX)), 0);
    const int y0 = std::max(toPixel(std::floor(minY)), 0);
    const int x1 = std::min(toPixel(std::ceil(maxX)), Buffer.Width());
    const int y1 = std::min(toPixel(std::ceil(maxY)), Buffer.Height());
    const TDrawMode mode = m_bitmap.DrawMode();
    const uint32_t master = m_bitmap.MasterAlpha();
    const TColor32 key = m_bitmap.OuterColor();
    for (int y = y0; y < y1; ++y) {
        TColor32* d = Buffer.ScanLine(y);
        const double dy = y + 0.5 - py;
        for (int x = x0; x < x1; ++x) {
            // Inverse turn of the pixel's centre, then the nearest source pixel.
            const double dx = x + 0.5 - px;
            // This inverts the forward map: du = c*dx - s*dy and dv = s*dx + c*dy.
            const double u = cx + c * dx - s * dy, v = cy + s * dx + c * dy;
            // floor, unlike truncation toward zero, sends u in (-1, 0) to -1, so such pixels fall
            // outside instead of onto column 0.
            const int iu = int(std::floor(u)), iv = int(std::floor(v));
            if (iu < 0 || iv < 0 || iu >= w || iv >= h) continue;
            const TColor32 p = m_bitmap.Pixel(iu, iv);
            switch (mode) {
            case dmOpaque:
                d[x] = p;
                break;
            case dmTransparent:
                if (p != key) d[x] = p;
                break;
            // This covers dmBlend and dmCustom.
            default:
                d[x] = color32::blend(p, d[x], master);
            }
        }
    }
}

TLayerCollection::~TLayerCollection() {
    OnChange = nullptr;
    OnRemove = nullptr;
    Clear();
}

TCustomLayer* TLayerCollection::Insert(std::unique_ptr<TCustomLayer> Layer) {
    if (!Layer) return nullptr;
    // A layer from another collection is detached first, which fires that collection's OnRemove
    // and Changed.
    if (Layer->m_collection) Layer->m_collection->detach(Layer.get());
    Layer->m_collection = this;
    m_items.push_back(std::move(Layer));
    Changed();
    return m_items.back().get();
}

std::unique_ptr<TCustomLayer> TLayerCollection::Remove(TCustomLayer* Layer) {
    if (!detach(Layer)) return nullptr;
    // detach has already released the list's pointer, so this is now the only owner.
    return std::unique_ptr<TCustomLayer>(Layer);
}

bool TLayerCollection::detach(TCustomLayer* Layer) {
    const int i = IndexOf(Layer);
    if (i < 0) return false;
    // The hook runs while the layer is still in the list.
    if (OnRemove) OnRemove(Layer);
    // The list lets go of the layer without freeing it: the caller owns it from here on.
    static_cast<void>(m_items[size_t(i)].release());
    // The pointer was released just before, so erasing the slot does not free the layer.
    m_items.erase(m_items.begin() + i);
    Layer->m_collection = nullptr;
    Changed();
    return true;
}

void TLayerCollection::Delete(TCustomLayer* Layer) {
    // For a layer not in this collection Remove gives nullptr and nothing happens; otherwise the
    // layer's destructor also empties any handle holding it.
    Remove(Layer).reset();
}

void TLayerCollection::Clear() {
    // From the top down, each taken out before it is freed.
    while (!m_items.empty())
        Delete(m_items.back().get());
}

int TLayerCollection::IndexOf(const TCustomLayer* Layer) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == Layer) return int(i);
    return -1;
}

// NewIndex is clamped, e.g. with 3 layers -5 becomes 0 and 99 becomes 2; inserting into the
// shortened list puts the layer exactly at NewIndex.
void TLayerCollection::Move(TCustomLayer* Layer, int NewIndex) {
    const int i = IndexOf(Layer);
    if (i < 0) return;
    NewIndex = std::clamp(NewIndex, 0, Count() - 1);
    if (NewIndex == i) return;
    auto item = std::move(m_items[size_t(i)]);
    m_items.erase(m_items.begin() + i);
    m_items.insert(m_items.begin() + NewIndex, std::move(item));
    Changed();
}

TCustomLayer* TLayerCollection::MouseHit(int X, int Y) const {
    // The search runs from the end of the list, so the topmost matching layer wins.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        if ((*it)->Visible() && (*it)->MouseEvents() && (*it)->HitTest(X, Y)) return it->get();
    return nullptr;
}

void TLayerCollection::Changed() {
    if (OnChange) OnChange();
}

void TLayerOwner::adopt(TCustomLayer* Layer) {
    if (!Layer) return;
    // A layer held by another handle is taken from it, which leaves that handle empty.
    if (Layer->m_owner) Layer->m_owner->m_layer = nullptr;
    Layer->m_owner = this;
    m_layer = Layer;
}

void TLayerOwner::reset(TCustomLayer* Layer) {
    if (Layer == m_layer) return;
    // The old layer is freed through its collection's Delete, which also runs OnRemove and
    // Changed.
    if (TCustomLayer* old = release())
        if (TLayerCollection* c = old->LayerCollection()) c->Delete(old);
    adopt(Layer);
}

TCustomLayer* TLayerOwner::release() {
    TCustomLayer* layer = m_layer;
    // Both links are cleared, so neither the layer's destructor nor this handle touches the other
    // afterwards.
    if (layer) layer->m_owner = nullptr;
    m_layer = nullptr;
    return layer;
}
