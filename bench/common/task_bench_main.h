// The main of a task window's benchmarks: offscreen, on a fresh home made for the run (also the
// current directory), with message boxes and help windows answered at once, as the tests do.
#pragma once

#include <QDialog>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/application.h"
#include "shell/uiseam.h"

namespace qorbench {

// Home receives the run's home folder before the first benchmark starts; it is removed at the end.
inline int runTaskBenchmarks(int argc, char** argv, const std::string& Name,
                             std::filesystem::path& Home) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Home = std::filesystem::temp_directory_path() / (Name + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(Home / "runtime");
    std::filesystem::permissions(Home / "runtime", std::filesystem::perms::owner_all);
    setenv("HOME", Home.c_str(), 1);
    setenv("XDG_DATA_HOME", (Home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (Home / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (Home / "runtime").c_str(), 1);
    // The texts come from the current directory; without them every caption is " - ".
    std::filesystem::current_path(Home);
    qor::Application app(argc, argv);
    uiseam::setScripted(true);
    uiseam::setModalHandler([](QDialog&) { return 0; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(Home);
    return 0;
}

} // namespace qorbench
