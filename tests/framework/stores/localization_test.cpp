/*
 * Checks that localization lookups fold letter case, accept keys without a leading slash, trim
 * values and give " - " for missing keys, missing files or unreadable files. A missing file still
 * yields an empty tree, while one that cannot be opened leaves Tree null. The file is never
 * written back.
 */
#include <filesystem>
#include <gtest/gtest.h>

#include "common/test_env.h"
#include "shell/codepage.h"
#include "stores/localization.h"

using qortest::readFile;
using qortest::TempHome;

TEST(Localization, LooksUpTrimmedCaseFoldedValues) {
    TempHome h;
    const std::string text =
        cp1251::fromQString(QString::fromUtf8("; texts\r\n[/]\r\nTITLE = Заголовок "
                                              "\r\nempty=\r\n[/data/]\r\npoints=Точки\r\n[/help/"
                                              "caption/]\r\nusermanual=Руководство\r\n"));
    h.writeFile("t.loc", text);
    {
        TNameValueTreeQORLocalization loc((h.cwd() / "t.loc").string());
        EXPECT_EQ(cp1251::toQString(loc.Lookup("title")), QString::fromUtf8("Заголовок"));
        EXPECT_EQ(cp1251::toQString(loc.Lookup("DATA/Points")), QString::fromUtf8("Точки"));
        EXPECT_EQ(cp1251::toQString(loc.Lookup("/help/caption/usermanual")),
                  QString::fromUtf8("Руководство"));
        EXPECT_EQ(loc.Lookup("empty"), "");
        // A missing key, an unknown section and an empty key all give " - ", while an entry that
        // is present but empty gives "".
        EXPECT_EQ(loc.Lookup("missing"), " - ");
        EXPECT_EQ(loc.Lookup("/nosection/x"), " - ");
        EXPECT_EQ(loc.Lookup(""), " - ");
    }
    EXPECT_EQ(readFile(h.cwd() / "t.loc"), text); // never written back
}

TEST(Localization, MissingOrUnreadableFileGivesDashes) {
    TempHome h;
    TNameValueTreeQORLocalization missing((h.cwd() / "none.loc").string());
    ASSERT_TRUE(missing.Tree);
    EXPECT_EQ(missing.Lookup("title"), " - ");
    EXPECT_FALSE(std::filesystem::exists(h.cwd() / "none.loc"));

    // A link that points to itself exists as a name but cannot be opened.
    std::filesystem::create_symlink("loop.loc", h.cwd() / "loop.loc");
    TNameValueTreeQORLocalization unreadable((h.cwd() / "loop.loc").string());
    EXPECT_FALSE(unreadable.Tree);
    EXPECT_EQ(unreadable.Lookup("title"), " - ");
}
