// Layers stacked on an image view: bitmap layers (with mouse and paint handlers) and
// rotatable layers. A collection owns its layers and keeps them in stacking order.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "bitmap32.h"
#include "transform.h"

enum TMouseButton { mbLeft, mbRight, mbMiddle };

class TLayerCollection;
class TCustomLayer;
class TLayerOwner;

using TLayerMouseEvent =
    std::function<void(TCustomLayer* Sender, TMouseButton Button, int X, int Y)>;
using TLayerPaintEvent = std::function<void(TCustomLayer* Sender, TBitmap32& Buffer)>;

class TCustomLayer {
public:
    TCustomLayer() = default;
    virtual ~TCustomLayer(); // an owning handle forgets the layer
    TCustomLayer(const TCustomLayer&) = delete;
    TCustomLayer& operator=(const TCustomLayer&) = delete;

    bool Visible() const { return m_visible; }
    void SetVisible(bool Visible);
    // Layers that take mouse events can receive presses and releases from the view.
    bool MouseEvents() const { return m_mouseEvents; }
    void SetMouseEvents(bool Value) { m_mouseEvents = Value; }
    TLayerCollection* LayerCollection() const { return m_collection; }
    // The index in the collection, bottom 0; -1 outside a collection.
    int Index() const;
    void BringToFront();
    // Asks the view to repaint.
    void Update();

    virtual bool HitTest(int X, int Y) const = 0;
    // Composes the layer into the view's buffer.
    virtual void Paint(TBitmap32& Buffer) = 0;

    TLayerMouseEvent OnMouseDown;
    TLayerMouseEvent OnMouseUp;
    TLayerPaintEvent OnPaint; // called by the view after it painted this layer

protected:
    bool m_visible = true;
    bool m_mouseEvents = false;

private:
    friend class TLayerCollection;
    friend class TLayerOwner;
    TLayerCollection* m_collection = nullptr;
    TLayerOwner* m_owner = nullptr;
};

// A bitmap shown in a rectangle of view pixels, stretched by nearest neighbour when the
// rectangle's size differs from the bitmap's.
class TBitmapLayer : public TCustomLayer {
public:
    TBitmapLayer();
    TBitmap32* Bitmap() { return &m_bitmap; }
    const TBitmap32* Bitmap() const { return &m_bitmap; }
    TFloatRect Location() const { return m_location; }
    void SetLocation(const TFloatRect& Location);
    bool Scaled() const { return m_scaled; }
    void SetScaled(bool Value) { m_scaled = Value; }

    bool HitTest(int X, int Y) const override;
    void Paint(TBitmap32& Buffer) override;

private:
    TBitmap32 m_bitmap;
    TFloatRect m_location;
    bool m_scaled = false;
};

// A bitmap turned about BitmapCenter by Angle degrees (positive turns counter-clockwise on the
// screen), drawn with that centre at Position. Takes no mouse events.
class TRotLayer : public TCustomLayer {
public:
    TRotLayer();
    TBitmap32* Bitmap() { return &m_bitmap; }
    const TBitmap32* Bitmap() const { return &m_bitmap; }
    float Angle() const { return m_angle; }
    void SetAngle(float Degrees);
    TFloatPoint Position() const { return m_position; }
    void SetPosition(TFloatPoint P);
    TFloatPoint BitmapCenter() const { return m_center; }
    void SetBitmapCenter(TFloatPoint P);

    bool HitTest(int, int) const override { return false; }
    void Paint(TBitmap32& Buffer) override;

private:
    TBitmap32 m_bitmap;
    float m_angle = 0;
    TFloatPoint m_position;
    TFloatPoint m_center;
};

// Owning list of layers, bottom first (order of creation unless changed).
class TLayerCollection {
public:
    TLayerCollection() = default;
    ~TLayerCollection();
    TLayerCollection(const TLayerCollection&) = delete;
    TLayerCollection& operator=(const TLayerCollection&) = delete;

    // A new layer on top of all others; the collection owns it.
    template <class T> T* Add() {
        auto layer = std::make_unique<T>();
        T* raw = layer.get();
        Insert(std::move(layer));
        return raw;
    }
    TCustomLayer* Insert(std::unique_ptr<TCustomLayer> Layer); // on top
    // Takes a layer out, handing it back; nullptr when it is not in this collection.
    std::unique_ptr<TCustomLayer> Remove(TCustomLayer* Layer);
    // Takes a layer out and frees it; nothing for a layer of another collection.
    void Delete(TCustomLayer* Layer);
    void Clear(); // frees every layer

    int Count() const { return int(m_items.size()); }
    TCustomLayer* Items(int Index) const { return m_items.at(size_t(Index)).get(); }
    int IndexOf(const TCustomLayer* Layer) const;
    void Move(TCustomLayer* Layer, int NewIndex);
    // The topmost visible layer that takes mouse events and contains the point, or nullptr.
    TCustomLayer* MouseHit(int X, int Y) const;

    void Changed(); // repaint request
    std::function<void()> OnChange;
    // Told about a layer before it leaves the collection (the view drops its mouse capture).
    std::function<void(TCustomLayer*)> OnRemove;

private:
    // Takes a layer out without freeing it, for a caller that already owns it; false when it
    // is not in this collection.
    bool detach(TCustomLayer* Layer);

    std::vector<std::unique_ptr<TCustomLayer>> m_items;
};

// The untyped part of TOwnedLayer.
class TLayerOwner {
public:
    TLayerOwner(const TLayerOwner&) = delete;
    TLayerOwner& operator=(const TLayerOwner&) = delete;

protected:
    TLayerOwner() = default;
    explicit TLayerOwner(TCustomLayer* Layer) { adopt(Layer); }
    TLayerOwner(TLayerOwner&& Other) noexcept { adopt(Other.release()); }
    ~TLayerOwner() { reset(nullptr); }

    TCustomLayer* layer() const { return m_layer; }
    // Frees the layer held (taking it out of its collection), then holds Layer.
    void reset(TCustomLayer* Layer);
    // Lets go of the layer without freeing it; its collection keeps it.
    TCustomLayer* release();

private:
    friend class TCustomLayer;
    void adopt(TCustomLayer* Layer);
    TCustomLayer* m_layer = nullptr;
};

// A layer that one object owns, as a light owns its sprite's layer: the layer lives in its
// collection (so it is painted in stacking order), and when the handle goes, or is reset, the
// layer leaves the collection and is freed. A layer that went another way first (its
// collection cleared or destroyed, or taken out with Remove by someone who then owns it) is
// simply forgotten. Handing a layer to a second handle leaves the first one empty.
template <class T> class TOwnedLayer : private TLayerOwner {
public:
    TOwnedLayer() = default;
    explicit TOwnedLayer(T* Layer) : TLayerOwner(Layer) {}
    TOwnedLayer(TOwnedLayer&&) noexcept = default;
    ~TOwnedLayer() = default;

    // A new layer of type T on top of Collection, owned by the handle.
    static TOwnedLayer Add(TLayerCollection& Collection) {
        return TOwnedLayer(Collection.Add<T>());
    }

    T* get() const { return static_cast<T*>(layer()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }
    void reset(T* Layer = nullptr) { TLayerOwner::reset(Layer); }
    T* release() { return static_cast<T*>(TLayerOwner::release()); }
};
