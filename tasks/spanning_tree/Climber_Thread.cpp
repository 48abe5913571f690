#include "Climber_Thread.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <numbers>
#include <string>

#include "app/application.h"
#include "graphics/layers.h"
#include "main.h"

namespace {
// Set by the constructor; 2 selects the marker animation, the only mode the window uses.
int32_t ClimberMode = 0;
// The state shared by the worker and PlaceMarkers, one set for the program (at most one worker
// exists at a time). PlaceMarkers reads it while the worker waits in its synchronised call.
std::vector<long double> MarkerX, MarkerY;
std::vector<char> Restart;
std::vector<int32_t> Passes;
std::vector<std::unique_ptr<TRotLayer>> MarkerSprites;
} // namespace

float MarkerAngle(int32_t Xu, int32_t Yu, int32_t Xv, int32_t Yv) {
    long double a;
    if (Xv == Xu) {
        a = Yu < Yv ? 90 : -90;
    } else {
        a = std::atan(static_cast<long double>(Yv - Yu) / (Xv - Xu)) * 180 /
            std::numbers::pi_v<long double>;
        if (Xv < Xu) a -= 180;
    }
    return float(-a);
}

TClimber::TClimber(bool CreateSuspended, int32_t Mode) {
    ClimberMode = Mode;
    if (!CreateSuspended) Start();
}

TClimber::~TClimber() {
    Stop();
}

bool TClimber::AnimationCondition() {
    const TfrmKesta* f = frmKesta;
    return f && f->FPointCount > 1 && f->FClimberTicked && f->FClimberAllowed && !f->FReCalcEnabled;
}

namespace {
// Shows the text in the default error box from the event loop; callable on any thread.
void reportFromWorker(const std::string& Text) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [Text] { qor::Application::ShowException(Text); }, Qt::QueuedConnection);
}
} // namespace

void TClimber::Execute() {
    // The thread keeps what ended it, as FatalException; the user is told as well.
    try {
        walk();
    } catch (const std::exception& e) {
        reportFromWorker(e.what());
        throw;
    } catch (...) {
        reportFromWorker("Unknown exception");
        throw;
    }
}

void TClimber::walk() {
    NameThread("Climber");
    if (ClimberMode != 2) return;
    bool setUp = false;
    int32_t E = 0;
    struct State {
        long double curX = 0, curY = 0, endX = 0, endY = 0, remaining = 0;
        int32_t direction = -1;
    };
    std::vector<State> st;
    MarkerSprites.clear();

    while (!Terminated()) {
        // The 50 ms pause; a stop ends it at once.
        if (WaitForTerminate(50)) break;
        if (!frmKesta || frmKesta->FPointCount < 2) continue;
        if (!setUp) {
            // The edges and the picture are read once, on the user-interface thread, which
            // changes neither while this worker lives with the animation allowed. The field
            // may have been cleared since the count was looked at: then there is nothing yet.
            Synchronize([&] {
                const TfrmKesta* f = frmKesta;
                E = f ? std::clamp<int32_t>(f->FPointCount - 1, 0, MarkerLayerCount) : 0;
                if (E == 0) return;
                edges_.clear();
                for (int32_t s = 1; s <= E; ++s) {
                    const BlackBox::TEdge e = f->FCurEdges[s];
                    edges_.push_back({f->FCurPoints[e.A].X, f->FCurPoints[e.A].Y,
                                      f->FCurPoints[e.B].X, f->FCurPoints[e.B].Y});
                }
                picture_.Assign(*f->imlPoints->Bitmap(picMarker));
            });
            if (E == 0) continue;
            MarkerSprites.clear();
            MarkerSprites.resize(size_t(E));
            MarkerX.assign(size_t(E), 0);
            MarkerY.assign(size_t(E), 0);
            Restart.assign(size_t(E), 0);
            Passes.assign(size_t(E), 0);
            st.assign(size_t(E), State{});
            setUp = true;
        }
        for (int32_t s = 0; s < E; ++s) {
            if (!AnimationCondition()) continue;
            State& e = st[size_t(s)];
            Restart[s] = 0;
            if (e.remaining < 0.5L) {
                Passes[s] += 1;
                MarkerX[s] = 0;
                MarkerY[s] = 0;
                Restart[s] = 1;
                e.direction = -e.direction;
            }
            if (Restart[s]) {
                e.curX = edges_[s].Xu;
                e.curY = edges_[s].Yu;
                e.endX = edges_[s].Xv;
                e.endY = edges_[s].Yv;
                if (e.direction < 0) {
                    std::swap(e.curX, e.endX);
                    std::swap(e.curY, e.endY);
                }
                PrepareMarker(s);
            }
            e.remaining = std::sqrt((e.curX - e.endX) * (e.curX - e.endX) +
                                    (e.curY - e.endY) * (e.curY - e.endY));
            if (e.remaining == 0) {
                // An edge of length 0 has no step: its marker shows on its point.
                MarkerX[s] = e.curX;
                MarkerY[s] = e.curY;
            } else {
                MarkerX[s] = e.curX + (e.endX - e.curX) / e.remaining * 0.5L;
                MarkerY[s] = e.curY + (e.endY - e.curY) / e.remaining * 0.5L;
                e.curX = MarkerX[s];
                e.curY = MarkerY[s];
            }
        }
        Synchronize([this] { PlaceMarkers(); });
        bool allArrived = E > 0;
        for (int32_t s = 0; s < E; ++s)
            allArrived = allArrived && Passes[s] >= 2;
        if (allArrived) break;
    }
    MarkerSprites.clear();
}

void TClimber::PrepareMarker(int32_t Edge) {
    const auto& e = edges_[size_t(Edge)];
    auto sprite = std::make_unique<TRotLayer>(); // in no view: only its picture and turn count
    sprite->Bitmap()->Assign(picture_);
    sprite->SetVisible(false);
    sprite->SetAngle(MarkerAngle(e.Xu, e.Yu, e.Xv, e.Yv));
    sprite->SetBitmapCenter({float(picture_.Width() / 2), float(picture_.Height() / 2)});
    MarkerSprites[size_t(Edge)] = std::move(sprite);
}

void TClimber::PlaceMarkers() {
    TfrmKesta* f = frmKesta;
    if (!f) return;
    const size_t E = std::min(MarkerSprites.size(), f->FMarkerLayers.size());
    if (AnimationCondition()) {
        for (size_t s = 0; s < E; ++s) {
            TRotLayer* layer = f->FMarkerLayers[s];
            const TRotLayer* sprite = MarkerSprites[s].get();
            if (Passes[s] == 1 && sprite) {
                layer->Bitmap()->Assign(*sprite->Bitmap());
                layer->SetAngle(sprite->Angle());
                layer->SetBitmapCenter(sprite->BitmapCenter());
                layer->SetPosition({float(MarkerX[s]), float(MarkerY[s])});
                if (!layer->Visible()) layer->SetVisible(true);
            } else if (layer->Visible()) {
                layer->SetVisible(false);
            }
        }
    } else {
        for (size_t s = 0; s < E; ++s)
            if (f->FMarkerLayers[s]->Visible()) f->FMarkerLayers[s]->SetVisible(false);
        if (f->FPointsLayer) f->FPointsLayer->Update();
    }
}
