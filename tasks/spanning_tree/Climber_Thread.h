// The marker thread of the field: after each calculation a marker walks every edge of the drawn
// tree from its first point to its second, half a pixel every 50 ms.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/bitmap32.h"
#include "thread/thread.h"

// The angle a marker layer is given for an edge from (Xu, Yu) to (Xv, Yv): the picture's
// rightward axis then points along the edge on the screen (y pointing down).
float MarkerAngle(int32_t Xu, int32_t Yu, int32_t Xv, int32_t Yv);

class TClimber final : public qor::TThread {
public:
    // Runs at once unless CreateSuspended.
    TClimber(bool CreateSuspended, int32_t Mode);
    // Terminates the worker and waits for it, serving its pending synchronised calls.
    ~TClimber() override;

protected:
    void Execute() override;

private:
    struct TEdgeEnds {
        int32_t Xu, Yu, Xv, Yv;
    };
    // The animation itself; Execute reports an exception that ends it.
    void walk();
    // Whether markers may walk now (read on either thread).
    static bool AnimationCondition();
    void PrepareMarker(int32_t Edge);
    void PlaceMarkers();

    // Taken on the user-interface thread at set-up: the tree's edges and the marker picture.
    std::vector<TEdgeEnds> edges_;
    TBitmap32 picture_;
};
