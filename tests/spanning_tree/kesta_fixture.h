// A started Kesta1 window on a fresh home with the real texts, and helpers to drive it.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "QORAPI.h"
#include "common/task_window_fixture.h"
#include "shell/codepage.h"
#include "spanning_tree/BlackBox.h"
#include "spanning_tree/main.h"

class KestaTest : public TaskWindowTest<TfrmKesta> {
protected:
    KestaTest() : TaskWindowTest({{"QOR-2009-1.loc", "kesta-1.loc"}, "QOR-2009-1"}) {}

    // Writes a point-set file (count, then the points) relative to the current directory.
    std::string writePointFile(const std::string& name, const std::string& count,
                               const std::vector<std::pair<int, int>>& pts) const {
        std::string text = "[/points/]\r\n";
        if (!count.empty()) text += "count=" + count + "\r\n";
        for (size_t i = 0; i < pts.size(); ++i) {
            text += "x_pos#" + std::to_string(i + 1) + "=" + std::to_string(pts[i].first) + "\r\n";
            text += "y_pos#" + std::to_string(i + 1) + "=" + std::to_string(pts[i].second) + "\r\n";
        }
        home.writeFile(name, text);
        return (home.cwd() / name).string();
    }

    // Puts points on the field directly (as a loaded file does) and brings the count level.
    void placePoints(const std::vector<std::pair<int, int>>& pts) {
        for (auto [x, y] : pts)
            form->FPoints->Add(
                std::make_unique<TPoint>(form->FPointsLayer, x, y, picPoint, *form->imlPoints));
        form->LayerPaint(nullptr, *form->FPointsLayer->Bitmap());
    }

    QWidget* view() const override { return form->ImgView; }
    std::vector<std::pair<int, int>> fieldPoints() const {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < form->FPoints->Count(); ++i)
            out.emplace_back(form->FPoints->GetPoint(i)->GetX(),
                             form->FPoints->GetPoint(i)->GetY());
        return out;
    }
    static long double treeLength(const std::vector<std::pair<int, int>>& pts) {
        std::vector<BlackBox::TPointPair> p;
        for (auto [x, y] : pts)
            p.push_back({x, y});
        auto pump = BlackBox::MessagePump;
        BlackBox::MessagePump = nullptr;
        BlackBox::SolvePoints(p.data(), int32_t(p.size()), 2);
        BlackBox::MessagePump = pump;
        return BlackBox::ResultLength;
    }
    // A length in grid units as the window shows it here: two decimals, decimal comma.
    static std::string kestaNumber(long double v) {
        char b[64];
        std::snprintf(b, sizeof b, "%.2Lf", v);
        std::string s = b;
        for (char& c : s)
            if (c == '.') c = ',';
        return s;
    }
    static std::string utf8ToCp(const char* s) { return cp1251::fromQString(QString::fromUtf8(s)); }

    // Nineteen nodes spread over the field, and a longer set obtained by pushing one outward.
    static std::vector<std::pair<int, int>> spread19(int shift = 0) {
        std::vector<std::pair<int, int>> pts;
        for (int i = 0; i < 19; ++i)
            pts.emplace_back(13 + 13 * ((i * 7) % 33), 13 + 13 * ((i * 12) % 33));
        pts[0].first = std::min(429, pts[0].first + shift);
        return pts;
    }
};
