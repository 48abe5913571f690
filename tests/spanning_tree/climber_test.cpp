// The marker thread on a real window: it walks the tree's edges and ends by itself.
#include <QCheckBox>
#include <QElapsedTimer>
#include <chrono>
#include <thread>

#include "kesta_fixture.h"
#include "spanning_tree/Climber_Thread.h"

namespace {
// The window is set up as at its first showing but not shown: Qt paints large images on its
// own thread pool, synchronised by locks that ThreadSanitizer cannot see in an uninstrumented
// Qt, and these tests are about our threads.
class ClimberTest : public KestaTest {
protected:
    void startUnshown() {
        form = std::make_unique<TfrmKesta>();
        form->FormShow();
    }
};

// Runs the event loop (which serves the worker's synchronised calls) until Done or a time-out.
template <class F> bool pumpUntil(F done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}
} // namespace

TEST(ClimberAngle, FacesFromTheFirstPointToTheSecond) {
    const struct {
        int xv, yv;
        float angle;
    } cases[] = {{10, 0, 0},   {0, 10, -90},   {-10, 0, 180},
                 {0, -10, 90}, {-10, 10, 225}, {10, -10, 45}};
    for (auto c : cases)
        EXPECT_FLOAT_EQ(MarkerAngle(100, 100, 100 + c.xv, 100 + c.yv), c.angle)
            << c.xv << "," << c.yv;
    EXPECT_FLOAT_EQ(MarkerAngle(5, 5, 5, 5), 90); // coinciding points count as "up"
}

TEST_F(ClimberTest, MarkerWalksAnEdgeOnceAndTheWorkerEnds) {
    startUnshown();
    ASSERT_TRUE(form->chkClimber->isChecked());
    placePoints({{13, 13}, {26, 13}});
    form->Recalculate(true, false);
    TRotLayer* layer = form->FMarkerLayers[0];
    ASSERT_TRUE(pumpUntil([&] { return layer->Visible(); }));
    EXPECT_FLOAT_EQ(layer->Position().X, 13.5f);
    EXPECT_FLOAT_EQ(layer->Position().Y, 13.0f);
    EXPECT_FLOAT_EQ(layer->Angle(), 0.0f);
    EXPECT_EQ(layer->BitmapCenter(), (TFloatPoint{5, 4}));
    float last = 0;
    ASSERT_TRUE(pumpUntil([&] {
        if (layer->Visible()) last = layer->Position().X;
        return form->FClimber->Finished();
    }));
    EXPECT_GE(last, 26.0f);
    EXPECT_LE(last, 26.5f);
    EXPECT_FALSE(layer->Visible());
    for (size_t s = 1; s < form->FMarkerLayers.size(); ++s)
        EXPECT_FALSE(form->FMarkerLayers[s]->Visible());
}

TEST_F(ClimberTest, UntickingFreezesAndHidesTheMarkersTickingLetsThemGoOn) {
    startUnshown();
    placePoints({{13, 13}, {429, 13}});
    form->Recalculate(true, false);
    TRotLayer* layer = form->FMarkerLayers[0];
    ASSERT_TRUE(pumpUntil([&] { return layer->Visible() && layer->Position().X >= 15; }));
    form->chkClimber->setChecked(false);
    ASSERT_TRUE(pumpUntil([&] { return !layer->Visible(); }, 1000));
    const float frozen = layer->Position().X;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(layer->Visible());
    form->chkClimber->setChecked(true);
    ASSERT_TRUE(pumpUntil([&] { return layer->Visible(); }, 1000));
    EXPECT_GE(layer->Position().X, frozen);
    EXPECT_LE(layer->Position().X, frozen + 1.0f);
    // An edit stops the markers at once; the next recalculation replaces the worker.
    form->LayerMouseDown(nullptr, mbLeft, 221, 221);
    EXPECT_FALSE(layer->Visible());
    EXPECT_FALSE(form->FClimberAllowed);
    form->LayerMouseUp(nullptr, mbLeft, 221, 221);
    EXPECT_TRUE(form->FClimberAllowed);
}

TEST_F(ClimberTest, AFieldClearedBeforeTheWorkerReadsItLeavesTheWorkerWaiting) {
    startUnshown();
    placePoints({{13, 13}, {26, 13}});
    form->Recalculate(true, false);
    // The worker has seen two points and now waits for the user-interface thread to hand it
    // the edges; meanwhile the field is cleared.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    form->FPointCount = 0;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(form->FClimber->Finished());
    EXPECT_EQ(form->FClimber->FatalException(), nullptr);
    EXPECT_TRUE(uiseam::shown(uiseam::Kind::MessageBox).empty());
}
