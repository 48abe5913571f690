// The shipped plan pictures, sprites and texts of the lighting programs.
#include <gtest/gtest.h>

#include <QImage>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <fstream>
#include <iterator>

#include "common/test_env.h"
#include "shell/codepage.h"
#include "stores/localization.h"
#include "test_maps.h"

namespace {

// Resources are converted to ARGB32 so that pixel() carries alpha and can be compared with full
// 32-bit values such as opaque black.
QImage resource(const QString& Name) {
    return QImage(":/lighting/" + Name).convertToFormat(QImage::Format_ARGB32);
}

// Brightness with the weights 0.299, 0.587 and 0.114 scaled by 1000 to stay in integers; pure
// white gives 255000.
int luma(QRgb C) {
    return 299 * qRed(C) + 587 * qGreen(C) + 114 * qBlue(C);
}

} // namespace

// Both plans cover their map cell for cell: walls alike in the two pictures (the walls layer is
// cut from the lit one over the dark one), every floor cell brighter and warmer when lit.
TEST(LightingPictures, PlansMatchTheirMaps) {
    for (int V : {1, 2}) {
        SCOPED_TRACE(V);
        const QImage Map = shippedMap(V);
        const QImage Dark = resource(QString("dark-variant%1.png").arg(V));
        const QImage Lit = resource(QString("lit-variant%1.png").arg(V));
        ASSERT_FALSE(Map.isNull());
        const int W = Map.width(), H = Map.height();
        // Each map cell is 10 pixels square and the picture has a one-cell margin on every side; a
        // 60 by 40 map gives 620 by 420.
        ASSERT_EQ(Dark.size(), QSize(10 * (W + 2), 10 * (H + 2)));
        ASSERT_EQ(Lit.size(), Dark.size());

        for (int Y = 0; Y < Dark.height(); ++Y)
            for (int X = 0; X < Dark.width(); ++X) {
                ASSERT_EQ(qAlpha(Dark.pixel(X, Y)), 255) << X << "," << Y;
                ASSERT_EQ(qAlpha(Lit.pixel(X, Y)), 255) << X << "," << Y;
                // The margin is the outer 10-pixel band; with W = 60 it holds X below 10 or from
                // 610 on, and there both pictures must stay near black.
                const bool Margin = X < 10 || Y < 10 || X >= 10 * (W + 1) || Y >= 10 * (H + 1);
                if (!Margin) continue;
                for (const QImage* P : {&Dark, &Lit}) {
                    const QRgb C = P->pixel(X, Y);
                    ASSERT_LE(std::max({qRed(C), qGreen(C), qBlue(C)}), 32) << X << "," << Y;
                }
            }

        long long DarkFloor = 0, LitFloor = 0;
        for (int J = 0; J < H; ++J)
            for (int I = 0; I < W; ++I) {
                // A cell is a wall only when its map pixel is exactly opaque black; any other
                // colour counts as floor.
                const bool Wall = Map.pixel(I, J) == 0xFF000000u;
                long long D = 0, L = 0, DarkWarmth = 0, LitWarmth = 0;
                // The margin shifts every cell one cell right and down, so cell (0, 0) covers
                // pixels 10 to 19 in both directions.
                for (int Y = 10 * (J + 1); Y < 10 * (J + 2); ++Y)
                    for (int X = 10 * (I + 1); X < 10 * (I + 2); ++X) {
                        const QRgb Cd = Dark.pixel(X, Y), Cl = Lit.pixel(X, Y);
                        if (Wall) {
                            ASSERT_EQ(Cd, Cl) << "wall cell " << I << "," << J;
                        }
                        D += luma(Cd);
                        L += luma(Cl);
                        // Warmth is red minus blue, summed over the cell's 100 pixels.
                        DarkWarmth += qRed(Cd) - qBlue(Cd);
                        LitWarmth += qRed(Cl) - qBlue(Cl);
                    }
                if (Wall) continue;
                // At least twice as bright, cell by cell, so a region edge always shows.
                EXPECT_GT(L, 2 * D) << "floor cell " << I << "," << J;
                // Over 100 pixels, a margin of 3000 means the lit cell's red minus blue is on
                // average more than 30 higher than the dark cell's.
                EXPECT_GT(LitWarmth, DarkWarmth + 100 * 30) << "floor cell " << I << "," << J;
                DarkFloor += D;
                LitFloor += L;
            }
        // Summed over all floor cells, the lit picture must be more than three times as bright, a
        // stronger demand than the per-cell factor of two.
        EXPECT_GT(LitFloor, 3 * DarkFloor);
    }
}

// Sizes and roles fixed by the program: glows round the lattice point, the cross for a refused
// point; soft alpha edges, clear corners, and never the key colour.
TEST(LightingPictures, Sprites) {
    struct TSprite {
        int Size;
        QRgb Colour;
    };
    // Listed in the order of the sprite file numbers; index 2 is 20 pixels square and the others
    // 26, and the colours are plain RGB whose top byte qRed, qGreen and qBlue ignore.
    const TSprite Sprites[] = {
        {26, 0xEBEBEB}, {26, 0xFFEF5B}, {20, 0xFE8863}, {26, 0xFF9600}, {26, 0xFF3900}};
    for (int Index = 0; Index < 5; ++Index) {
        SCOPED_TRACE(Index);
        const QImage S = resource(QString("sprite%1.png").arg(Index));
        const int N = Sprites[Index].Size;
        ASSERT_EQ(S.size(), QSize(N, N));
        for (QPoint Corner :
             {QPoint(0, 0), QPoint(N - 1, 0), QPoint(0, N - 1), QPoint(N - 1, N - 1)})
            EXPECT_EQ(qAlpha(S.pixel(Corner)), 0);

        int Soft = 0, MaxAlpha = 0;
        long long R = 0, G = 0, B = 0, Count = 0;
        for (int Y = 0; Y < N; ++Y)
            for (int X = 0; X < N; ++X) {
                const QRgb C = S.pixel(X, Y);
                // 0xFFFF00FF, opaque magenta, is the key colour that no sprite pixel may use.
                ASSERT_NE(C, 0xFFFF00FFu) << X << "," << Y;
                // Symmetric about the lattice point, which sits at the sprite's middle.
                EXPECT_EQ(C, S.pixel(N - 1 - X, N - 1 - Y)) << X << "," << Y;
                const int A = qAlpha(C);
                // Pixels neither clear nor opaque make the soft edge; a 26-pixel sprite needs more
                // than 26 of them.
                Soft += A > 0 && A < 255;
                MaxAlpha = std::max(MaxAlpha, A);
                // Only pixels at least half opaque count toward the body's mean colour, so the
                // faint edge does not sway it.
                if (A >= 128) R += qRed(C), G += qGreen(C), B += qBlue(C), ++Count;
            }
        EXPECT_GT(Soft, N);
        EXPECT_GE(MaxAlpha, 200);
        // The visible body is nearest to its own colour of the five, so no two are swapped.
        ASSERT_GT(Count, 0);
        // Squared distance between the body's mean colour, taken with integer division, and a
        // nominal colour.
        auto distance = [&](QRgb Nominal) {
            const long long Dr = R / Count - qRed(Nominal), Dg = G / Count - qGreen(Nominal),
                            Db = B / Count - qBlue(Nominal);
            return Dr * Dr + Dg * Dg + Db * Db;
        };
        for (int Other = 0; Other < 5; ++Other)
            if (Other != Index) {
                EXPECT_LT(distance(Sprites[Index].Colour), distance(Sprites[Other].Colour))
                    << "against " << Other;
            }
    }
}

namespace {

// These commands must match exactly; the s=, c= and f= commands carry a value and are matched by
// prefix below.
const QStringList HelpCommands = {"+b", "-b", "+i", "-i", "+u", "-u", "+s", "-s", "n"};

// Every "{{{" closed, every command one the help window understands.
void expectCleanMarkup(const QString& Text) {
    qsizetype Pos = 0;
    // Each search starts after the previous closing braces, so a command's text never holds "}}}";
    // an unclosed one ends this text's check at once through the failed assertion.
    while ((Pos = Text.indexOf("{{{", Pos)) >= 0) {
        const qsizetype End = Text.indexOf("}}}", Pos + 3);
        ASSERT_GE(End, 0) << "unterminated at " << Pos;
        const QString Command = Text.mid(Pos + 3, End - Pos - 3);
        EXPECT_TRUE(HelpCommands.contains(Command) || Command.startsWith("s=") ||
                    Command.startsWith("c=") || Command.startsWith("f="))
            << Command.toStdString();
        Pos = End + 3;
    }
}

} // namespace

// Each shipped text file is Windows-1251 (not UTF-8) and answers every key the programs read.
TEST(LightingTexts, EveryKeyPresent) {
    const std::vector<std::string> Task = {"title",
                                           "action/file",
                                           "action/clear",
                                           "action/load",
                                           "action/save",
                                           "action/exit",
                                           "action/statement",
                                           "action/usermanual",
                                           "action/leftHint",
                                           "action/left",
                                           "action/gotoRecord",
                                           "data/record",
                                           "data/points",
                                           "data/light",
                                           "dialogs/clear",
                                           "dialogs/savingFailed",
                                           "dialogs/recordNotSaved",
                                           "dialogs/gotoRecord",
                                           "help/statement",
                                           "help/usermanual"};
    const std::vector<std::string> Common = {
        "/filedialog/filter/main", "/filedialog/filter/allfiles", "/filedialog/filter/main-core",
        "/help/caption/statement", "/help/caption/usermanual",    "/help/closebutton",
        "/help/showonstart"};
    const struct {
        const char* File;
        const std::vector<std::string>& Keys;
    } Files[] = {{"Brivo-1.loc", Task},
                 {"Brivo-2.loc", Task},
                 {"QOR-2009-1.loc", Common},
                 {"QOR-2009-2.loc", Common}};

    for (const auto& F : Files) {
        SCOPED_TRACE(F.File);
        const auto Path = qortest::sourceDir() / "loc" / F.File;
        std::ifstream In(Path, std::ios::binary);
        // Reads the whole file as raw bytes; a missing file leaves the string empty and fails the
        // next assertion.
        const std::string Bytes{std::istreambuf_iterator<char>(In), {}};
        ASSERT_FALSE(Bytes.empty());
        // Decoding as Windows-1251 must yield no replacement character U+FFFD.
        EXPECT_FALSE(cp1251::toQString(Bytes).contains(QChar(0xFFFD)));
        QStringDecoder Utf8(QStringDecoder::Utf8);
        [[maybe_unused]] const QString AsUtf8 = Utf8(QByteArray::fromStdString(Bytes));
        // The UTF-8 decoder must report an error, so a file of plain ASCII bytes, which is also
        // valid UTF-8, would fail here too.
        EXPECT_TRUE(Utf8.hasError()) << "looks like UTF-8";

        TNameValueTreeQORLocalization Loc(Path.string());
        for (const std::string& Key : F.Keys) {
            const std::string Text = Loc.Lookup(Key);
            // Neither " - " nor an empty string counts as a text for the key.
            EXPECT_NE(Text, " - ") << Key;
            EXPECT_FALSE(Text.empty()) << Key;
            // Only keys under help/ carry window markup, checked after conversion to Unicode.
            if (Key.rfind("help/", 0) == 0) expectCleanMarkup(cp1251::toQString(Text));
        }
    }

    // The second plan says so in its caption and in its record certificate.
    TNameValueTreeQORLocalization Level2((qortest::sourceDir() / "loc/Brivo-2.loc").string());
    // The digit is searched for in the raw bytes, where Windows-1251 keeps ASCII digits unchanged.
    EXPECT_NE(Level2.Lookup("title").find('2'), std::string::npos);
    EXPECT_NE(Level2.Lookup("data/points").find('2'), std::string::npos);
}
