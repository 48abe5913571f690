// A started Kesta1 window on a fresh home with the real texts, and helpers to drive it.
#pragma once

#include <QLocale>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "BlackBox.h"
#include "QORAPI.h"
#include "codepage.h"
#include "help_window.h"
#include "main.h"
#include "test_env.h"
#include "uiseam.h"

class KestaTest : public ::testing::Test {
protected:
    void SetUp() override {
        home.copyLoc({"QOR-2009-1.loc", "kesta-1.loc"});
        setHelpModalRunner([this](TfmHelp&) { ++helpShown; });
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); // decimal comma
    }
    void TearDown() override {
        form.reset();
        ShutdownTask();
        setHelpModalRunner({});
        QLocale::setDefault(QLocale::c());
    }

    // Creates and shows the window as the program does.
    TfrmKesta& start() {
        form = std::make_unique<TfrmKesta>();
        form->show();
        QCoreApplication::processEvents();
        return *form;
    }

    std::filesystem::path dataFile(const std::string& name) const {
        return home.dataHome() / "QOR-2009-1" / name;
    }
    // A store on a file of the per-user folder, for reading what the program wrote.
    std::unique_ptr<TIniNameValueTree> readStore(const std::string& name) const {
        return std::make_unique<TIniNameValueTree>(dataFile(name).string(),
                                                   TIniNameValueTree::Access::ReadOnly);
    }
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
            form->FPoints->Add(std::make_unique<TPoint>(form->FPointsLayer, x, y, picPoint));
        form->LayerPaint(nullptr, *form->FPointsLayer->Bitmap());
    }

    QWidget* view() const { return form->ImgView; }
    void move(int x, int y) { QTest::mouseMove(view(), QPoint(x, y)); }
    void press(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
        move(x, y);
        QTest::mousePress(view(), b, Qt::NoModifier, QPoint(x, y));
    }
    void release(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseRelease(view(), b, Qt::NoModifier, QPoint(x, y));
    }
    void click(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
        press(x, y, b);
        release(x, y, b);
    }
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

    qortest::TempHome home;
    uiseam::Script script;
    std::unique_ptr<TfrmKesta> form;
    int helpShown = 0;
};
