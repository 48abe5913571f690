// A task window started as its program starts it, on a fresh home with the real texts, and
// helpers to drive it with the mouse and read what it stored.
#pragma once

#include <QCoreApplication>
#include <QLocale>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "QORAPI.h"
#include "help/help_window.h"
#include "shell/uiseam.h"
#include "test_env.h"

// What a fixture of one task window needs to know.
struct TaskWindowSetup {
    std::vector<std::string> Localisations; // files of loc/ copied into the current directory
    std::string Edition;                    // "QOR-2009-1": the per-user folder
    QLocale Locale = QLocale(QLocale::Russian, QLocale::Russia); // decimal comma
};

template <class TForm> class TaskWindowTest : public ::testing::Test {
protected:
    explicit TaskWindowTest(TaskWindowSetup Setup) : setup_(std::move(Setup)) {}

    void SetUp() override {
        home.copyLoc(setup_.Localisations);
        uiseam::setModalHandler([this](QDialog& d) {
            if (dynamic_cast<TfmHelp*>(&d)) ++helpShown;
            return 0;
        });
        QLocale::setDefault(setup_.Locale);
    }
    void TearDown() override {
        form.reset();
        ShutdownTask();
        uiseam::setModalHandler({});
        QLocale::setDefault(QLocale::c());
    }

    // Creates and shows the window as the program does (Args go to its constructor).
    template <class... Args> TForm& start(Args&&... FormArgs) {
        form = std::make_unique<TForm>(std::forward<Args>(FormArgs)...);
        form->show();
        QCoreApplication::processEvents();
        return *form;
    }

    std::filesystem::path dataFile(const std::string& name) const {
        return home.dataHome() / setup_.Edition / name;
    }
    // A store on a file of the per-user folder, for reading what the program wrote.
    std::unique_ptr<TIniNameValueTree> readStore(const std::string& name) const {
        return std::make_unique<TIniNameValueTree>(dataFile(name).string(),
                                                   TIniNameValueTree::Access::ReadOnly);
    }

    // The widget that takes the window's mouse work.
    virtual QWidget* view() const = 0;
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

    qortest::TempHome home;
    uiseam::Script script;
    std::unique_ptr<TForm> form;
    int helpShown = 0; // showings of the help window

private:
    TaskWindowSetup setup_;
};
