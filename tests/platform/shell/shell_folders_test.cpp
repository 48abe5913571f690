#include <filesystem>
#include <gtest/gtest.h>

#include "common/test_env.h"
#include "shell/shell_folders.h"

namespace fs = std::filesystem;

TEST(ShellFolders, SpecialFoldersByIdentifier) {
    qortest::TempHome home;
    fs::remove_all(home.dataHome());
    // Without the create flag a missing folder is still named but not made.
    EXPECT_EQ(shell::SpecialFolderPath(shell::CSIDL_LOCAL_APPDATA), home.dataHome().string());
    EXPECT_FALSE(fs::exists(home.dataHome()));
    EXPECT_EQ(shell::SpecialFolderPath(shell::CSIDL_LOCAL_APPDATA | shell::CSIDL_FLAG_CREATE),
              home.dataHome().string());
    EXPECT_TRUE(fs::is_directory(home.dataHome()));
    EXPECT_EQ(shell::SpecialFolderPath(shell::CSIDL_PERSONAL), home.documents().string());
    EXPECT_EQ(shell::SpecialFolderPath(0x0026), ""); // a folder this system does not have
}

TEST(ShellFolders, CurrentDirectoryAndOneLevel) {
    qortest::TempHome home;
    EXPECT_EQ(shell::CurrentDirectory(), fs::canonical(home.cwd()).string());
    const std::string a = home.cwd().string() + "/a";
    EXPECT_FALSE(shell::CreateDirectory(a + "/b/c")); // one level only
    EXPECT_TRUE(shell::CreateDirectory(a + "/"));     // a trailing separator is fine
    EXPECT_TRUE(fs::is_directory(a));
    EXPECT_FALSE(shell::CreateDirectory(a)); // exists already
    EXPECT_FALSE(shell::CreateDirectory(""));

    // With all missing parents; a folder that is there already is no failure.
    EXPECT_TRUE(shell::CreateDirectories(a + "/b/c/"));
    EXPECT_TRUE(fs::is_directory(a + "/b/c"));
    EXPECT_TRUE(shell::CreateDirectories(a + "/b"));
    home.writeFile("file", "x");
    EXPECT_FALSE(shell::CreateDirectories(home.cwd().string() + "/file/d"));
    EXPECT_FALSE(shell::CreateDirectories(""));
}

TEST(ShellFolders, AFreshAccountsDocumentsAreNamedBeforeTheyExist) {
    qortest::TempHome home;
    fs::remove_all(home.documents());
    for (bool userDirs : {true, false}) {
        if (!userDirs) fs::remove(home.home() / ".config/user-dirs.dirs");
        EXPECT_EQ(shell::SpecialFolderPath(shell::CSIDL_PERSONAL), home.documents().string());
        EXPECT_FALSE(fs::exists(home.documents()));
    }
}
