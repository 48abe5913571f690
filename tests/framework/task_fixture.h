// A fresh home, current directory and scripted seam for each test that starts a task.
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "QORAPI.h"
#include "common/test_env.h"
#include "framework_state.h"
#include "help/help_window.h"
#include "shell/uiseam.h"

class TaskTest : public ::testing::Test {
protected:
    void TearDown() override { ShutdownTask(); }

    std::filesystem::path dataDir(const std::string& edition) const {
        return home.dataHome() / edition;
    }

    // The common file with the dialogs' filter texts, and a task file with one text.
    void writeLocalisations(const std::string& edition, const std::string& taskFile) const {
        home.writeFile(edition + ".loc",
                       "[/filedialog/filter/]\r\nmain=Task files\r\nmain-core=Core files\r\n"
                       "allfiles=All files\r\n");
        home.writeFile(taskFile, "[/t/]\r\nname=" + taskFile + "\r\n");
    }

    qortest::TempHome home;
    uiseam::Script script;
};
