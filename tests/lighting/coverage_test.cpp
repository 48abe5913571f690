// Coverage, its label, the record rule, the certificate line, scoring and comparing solutions,
// and the whole-floor light sets of the shipped maps.
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "full_cover.h"
#include "lighting/brivo_coverage.h"
#include "lighting/brivo_variant.h"
#include "stores/ini_name_value_tree.h"
#include "test_maps.h"

namespace {

std::unique_ptr<TIniNameValueTree> storeWith(const std::string& Text) {
    auto S = std::make_unique<TIniNameValueTree>("");
    *S->IniFile = IniDocument::parse(Text);
    return S;
}

} // namespace

TEST(Coverage, LabelText) {
    const long double JustBelowFull = std::nextafter(FullCoverage, 0.0L);
    const struct {
        long double Coverage;
        const char* Separator;
        const char* Text;
    } Cases[] = {
        {0, ".", "0.00%"},
        {12.3456L, ".", "12.35%"},
        {12.3456L, ",", "12,35%"},
        {50.5L, "\u066B", "50\u066B50%"},
        {99.994L, ".", "99.99%"},
        {99.996L, ".", "99.99%"}, // rounds to 100.00 but the floor is not wholly lit
        {99.996L, ",", "99,99%"},
        {JustBelowFull, ".", "99.99%"},
        {FullCoverage, ".", "100.00%"},
        {100, ",", "100,00%"},
        {CoverageCeiling, ".", "100.00%"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(CoverageText(C.Coverage, QString::fromUtf8(C.Separator)),
                  QString::fromUtf8(C.Text))
            << static_cast<double>(C.Coverage);
    EXPECT_TRUE(IsFullCoverage(FullCoverage));
    EXPECT_FALSE(IsFullCoverage(JustBelowFull));

    // Five significant digits from 1000 on, rounded once.
    EXPECT_EQ(PercentText(1234.567L, "."), "1234.60%");
    EXPECT_EQ(PercentText(999.996L, "."), "1000.00%");
    EXPECT_EQ(PercentText(123456.7L, ","), "123460,00%");
    EXPECT_EQ(PercentText(-12.3456L, "."), "-12.35%");
}

TEST(Coverage, RecordRuleAndTexts) {
    const struct {
        bool Full;
        int32_t Record, Lights;
        bool NewRecord;
    } Cases[] = {{true, -1, 5, true}, {true, 5, 4, true},    {true, 5, 5, false},
                 {true, 5, 6, false}, {false, -1, 1, false}, {false, 9, 1, false},
                 {true, -1, 0, true}};
    for (const auto& C : Cases)
        EXPECT_EQ(IsNewRecord(C.Full, C.Record, C.Lights), C.NewRecord)
            << C.Full << " " << C.Record << " " << C.Lights;
    EXPECT_EQ(RecordText(-1), "-");
    EXPECT_EQ(RecordText(12), "12");
    // The localised text stays as the store's bytes.
    EXPECT_EQ(CertificateLine("\xD2\xEE\xF7\xE5\xEA", 12), "\xD2\xEE\xF7\xE5\xEA: 12");
}

TEST(Coverage, SolutionScoreAndComparison) {
    const struct {
        int32_t Record;
        long double Coverage;
        int32_t Score;
    } Cases[] = {
        {-1, 100, -1},
        {-1, 50, -1},
        {12, 100, 12},
        {12, std::nextafter(FullCoverage, 100.0L), 12},
        {12, FullCoverage, 14}, // only strictly between the bounds keeps the record
        {12, CoverageCeiling, 14},
        {12, 250, 14},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(SolutionScore(C.Record, C.Coverage, Variant1.FallbackScore), C.Score)
            << C.Record << " " << static_cast<double>(C.Coverage);
    EXPECT_EQ(SolutionScore(12, FullCoverage, Variant2.FallbackScore), 21);

    auto Twelve = storeWith(""), Fourteen = storeWith(""), None = storeWith("");
    WriteSolutionResult(*Twelve, 12);
    WriteSolutionResult(*Fourteen, 14);
    WriteSolutionResult(*None, -1);
    EXPECT_EQ(None->IniFile->serialize(), "[/]\r\nlights=\r\n\r\n");
    auto Missing = storeWith("");
    auto Unreadable = storeWith("[/]\nlights=many\n");
    auto Billion = storeWith("[/]\nlights=1000000000\n");
    // A result that is none counts as one without a number.
    const struct {
        const TNameValueTree* A;
        const TNameValueTree* B;
        int32_t Answer;
    } Comparisons[] = {
        {Twelve.get(), Fourteen.get(), 1},
        {Fourteen.get(), Twelve.get(), -1},
        {Twelve.get(), Twelve.get(), 0},
        {None.get(), Fourteen.get(), -1},
        {Fourteen.get(), Missing.get(), 1},
        {None.get(), Missing.get(), 0},
        {Unreadable.get(), Billion.get(), 0},
        {nullptr, Twelve.get(), -1},
        {Twelve.get(), nullptr, 1},
        {nullptr, None.get(), 0},
        {nullptr, nullptr, 0},
    };
    for (std::size_t I = 0; I < std::size(Comparisons); ++I)
        EXPECT_EQ(CompareLightResults(Comparisons[I].A, Comparisons[I].B), Comparisons[I].Answer)
            << I;
}

// The union of the regions, however many, is the set that uniting them one after another gives.
TEST(Coverage, LitAreaIsTheUnionOfTheRegions) {
    const TPlan& Plan = shippedPlan(1);
    std::vector<TLightPos> Lights;
    for (int32_t X = 0; X <= Plan.Width(); ++X)
        for (int32_t Y = 0; Y <= Plan.Height(); ++Y)
            if (Plan.IsOpen(X, Y) && (X * 7 + Y * 3) % 37 == 0) Lights.push_back({X, Y});
    ASSERT_GE(Lights.size(), 40u);
    Lights.resize(40);
    Lights.push_back(Lights[5]); // a light twice over counts once
    const TPolygonList Regions = RegionsOf(Plan, Lights);
    std::vector<const TPolygon*> Refs;
    TPolygon Sequential;
    for (const auto& R : Regions) {
        Refs.push_back(R.get());
        Sequential.Clip(OpUnion, R.get());
    }
    Refs.insert(Refs.begin() + 3, nullptr);
    TPolygon OnePass;
    OnePass.UniteWith(Refs);
    EXPECT_NEAR(static_cast<double>(LitArea(Refs)), static_cast<double>(Sequential.Area()), 1e-9);
    OnePass.Clip(OpXor, &Sequential);
    EXPECT_LT(OnePass.Area(), 1e-9L);
    const auto Union = UnionOf(Refs);
    Union->Clip(OpXor, &Sequential);
    EXPECT_LT(Union->Area(), 1e-9L);
    EXPECT_GT(Sequential.Area(), Plan.FloorArea() / 2);
    EXPECT_EQ(LitArea({}), 0);
    EXPECT_EQ(LitArea({nullptr}), 0);

    // A light on every open point lights exactly the whole floor and leaves nothing dark.
    std::vector<TLightPos> Open;
    for (int32_t X = 0; X <= Plan.Width(); ++X)
        for (int32_t Y = 0; Y <= Plan.Height(); ++Y)
            if (Plan.IsOpen(X, Y)) Open.push_back({X, Y});
    const TPolygonList Every = RegionsOf(Plan, Open);
    std::vector<const TPolygon*> EveryRef;
    for (const auto& R : Every)
        EveryRef.push_back(R.get());
    EXPECT_NEAR(static_cast<double>(LitArea(EveryRef)), Plan.FloorArea(), 1e-9);
    EXPECT_TRUE(IsFullCoverage(CoveragePercent(LitArea(EveryRef), Plan.FloorArea())));
    EXPECT_LT(DarkFloor(Plan, EveryRef)->Area(), 1e-9L);
}

// The kept whole-floor sets: lights on distinct open points that count as full, keep their
// score when checked, and go through the store format unchanged.
TEST(Coverage, WholeFloorLightSetsOfTheShippedMaps) {
    for (const TVariant* V : {&Variant1, &Variant2}) {
        SCOPED_TRACE(V->Level);
        const TPlan& Plan = shippedPlan(V->Level);
        const std::vector<TLightPos>& Lights = FullCoverLights(V->Level);
        std::set<std::pair<int32_t, int32_t>> Points;
        for (const TLightPos& L : Lights) {
            EXPECT_TRUE(Plan.IsOpen(L.X, L.Y)) << L.X << "," << L.Y;
            Points.insert({L.X, L.Y});
        }
        EXPECT_EQ(Points.size(), Lights.size());
        const long double Coverage = CoverageOf(Plan, Lights);
        EXPECT_TRUE(IsFullCoverage(Coverage));
        EXPECT_EQ(CoverageText(Coverage, "."), "100.00%");
        const int32_t Record = static_cast<int32_t>(Lights.size());
        EXPECT_EQ(SolutionScore(Record, Coverage, V->FallbackScore), Record);
        // Every light is needed.
        const TPolygonList Regions = RegionsOf(Plan, Lights);
        for (size_t I = 0; I < Regions.size(); ++I) {
            std::vector<const TPolygon*> Others;
            for (size_t J = 0; J < Regions.size(); ++J)
                if (J != I) Others.push_back(Regions[J].get());
            EXPECT_FALSE(IsFullCoverage(CoveragePercent(LitArea(Others), Plan.FloorArea()))) << I;
        }
        auto Store = storeWith("");
        WriteLightSet(*Store, Lights);
        EXPECT_EQ(ReadLightSet(*Store, Plan).Lights, Lights);
    }
    EXPECT_EQ(FullCoverLights(1).size(), 18u);
    EXPECT_EQ(FullCoverLights(2).size(), 26u);
}

// The search itself, on a plan small enough to search in a test: an L of floor round a pillar.
TEST(Coverage, GreedySearchLightsTheWholeFloor) {
    const TPlan Plan(ImageCellMap(
        imageFromRows({"XXXXXXXX", "X......X", "X.XX.X.X", "X.XX...X", "X....XXX", "XXXXXXXX"}),
        FloorColor));
    const std::vector<TLightPos> Lights = FindFullCover(Plan);
    ASSERT_FALSE(Lights.empty());
    EXPECT_LE(Lights.size(), 4u);
    for (const TLightPos& L : Lights)
        EXPECT_TRUE(Plan.IsOpen(L.X, L.Y));
    EXPECT_TRUE(IsFullCoverage(CoverageOf(Plan, Lights)));
}
