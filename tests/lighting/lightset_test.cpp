// The light-set store format: what is written, what is read back, and what a corrupt store
// can no longer do.
#include <gtest/gtest.h>

#include "full_cover.h"
#include "lighting/brivo_lightset.h"
#include "stores/ini_name_value_tree.h"
#include "test_maps.h"

namespace {

using Lights = std::vector<TLightPos>;

// A store in memory holding the given INI text; it records the integer keys read.
class TStore : public TIniNameValueTree {
public:
    explicit TStore(const std::string& Text = "") : TIniNameValueTree("") {
        *IniFile = IniDocument::parse(Text);
    }
    int32_t ReadInteger(const std::string& Key, int32_t Default, int32_t Index) const override {
        Reads.push_back(MakeFullKey(Key, Index, ""));
        return TIniNameValueTree::ReadInteger(Key, Default, Index);
    }
    mutable std::vector<std::string> Reads;
};

// 4 by 3 cells, a wall block at the bottom middle: (2, 2) and (2, 3) are the blocked points.
const TPlan& smallPlan() {
    static const TPlan Plan(ImageCellMap(imageFromRows({"....", ".XX.", ".XX."}), FloorColor));
    return Plan;
}

} // namespace

TEST(LightSet, WritesCountThenEachLightColumnBeforeRow) {
    TStore Store;
    WriteLightSet(Store, {{3, 5}, {10, 0}});
    EXPECT_EQ(Store.IniFile->serialize(),
              "[/]\r\nvertices=2\r\nx=3\r\ny=5\r\nx#1=10\r\ny#1=0\r\n\r\n");

    // A shorter set leaves the longer one's tail, which the count cuts off.
    TStore Five;
    WriteLightSet(Five, {{0, 1}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    WriteLightSet(Five, {{1, 2}, {3, 0}, {0, 1}});
    EXPECT_EQ(Five.ReadInteger("vertices", -1, 0), 3);
    for (const char* Key : {"x", "y"})
        for (int32_t I : {3, 4})
            EXPECT_TRUE(Five.IniFile->find("/", std::string(Key) + "#" + std::to_string(I)))
                << Key << I;
    const TLightSet Read = ReadLightSet(Five, smallPlan());
    EXPECT_TRUE(Read.Present);
    EXPECT_EQ(Read.Lights, (Lights{{1, 2}, {3, 0}, {0, 1}}));

    WriteLightSet(Five, {});
    EXPECT_EQ(ReadLightSet(Five, smallPlan()).Lights, Lights{});
}

TEST(LightSet, CountDecidesWhetherThereIsASet) {
    const struct {
        const char* Text;
        bool Present;
        Lights Read;
    } Cases[] = {
        {"[/]\nvertices=0\nx=1\ny=1\n", true, {}},
        {"[/]\nvertices=-4\nx=1\ny=1\n", true, {}},
        {"[/]\nvertices=-1\nx=1\ny=1\n", false, {}},
        {"[/]\nx=1\ny=1\n", false, {}},
        {"[/]\nvertices=two\nx=1\ny=1\n", false, {}},
        {"", false, {}},
        {"[/]\nvertices=1\nx=1\ny=1\n", true, {{1, 1}}},
        // A missing entry reads as (0, 0), open in this plan.
        {"[/]\nvertices=2\nx=3\ny=2\n", true, {{3, 2}, {0, 0}}},
        {"[/]\nvertices=2\nx=0\ny=0\n", true, {{0, 0}}},
    };
    for (const auto& C : Cases) {
        TStore Store(C.Text);
        const TLightSet Set = ReadLightSet(Store, smallPlan());
        EXPECT_EQ(Set.Present, C.Present) << C.Text;
        EXPECT_EQ(Set.Lights, C.Read) << C.Text;
    }
    // On the shipped maps (0, 0) is blocked, so the missing entry adds no light there.
    TStore Store("[/]\nvertices=2\nx=30\ny=20\n");
    EXPECT_EQ(ReadLightSet(Store, shippedPlan(1)).Lights, (Lights{{30, 20}}));
}

TEST(LightSet, RowIsReadBeforeColumn) {
    TStore Store("[/]\nvertices=2\n");
    ReadLightSet(Store, smallPlan());
    EXPECT_EQ(Store.Reads, (std::vector<std::string>{"/vertices", "/y", "/x", "/y#1", "/x#1"}));
}

// Entries outside the field, on a blocked point or on a point taken before are skipped, and
// the rest keep their order.
TEST(LightSet, UnusableEntriesAreSkipped) {
    TStore Store("[/]\nvertices=11\n"
                 "x=1\ny=0\n"
                 "x#1=-1\ny#1=0\n"
                 "x#2=5\ny#2=1\n"
                 "x#3=0\ny#3=4\n"
                 "x#4=2\ny#4=2\n" // blocked
                 "x#5=1\ny#5=0\n" // taken by entry 0
                 "x#6=4\ny#6=3\n" // the far corner
                 "x#7=2147483647\ny#7=-2147483648\n"
                 "x#8=1\ny#8=0\n"
                 "x#9=2\ny#9=3\n" // blocked, on the border
                 "x#10=2\ny#10=1\n");
    const TLightSet Set = ReadLightSet(Store, smallPlan());
    EXPECT_EQ(Set.Lights, (Lights{{1, 0}, {4, 3}, {2, 1}}));

    // The predicate form takes any rule; without one nothing is blocked.
    TStore Again(Store.IniFile->serialize());
    EXPECT_EQ(ReadLightSet(Again, 4, 3, nullptr).Lights,
              (Lights{{1, 0}, {2, 2}, {4, 3}, {2, 3}, {2, 1}}));
    TStore Third(Store.IniFile->serialize());
    EXPECT_EQ(ReadLightSet(Third, 4, 3, [](int32_t I, int32_t) { return I == 1; }).Lights,
              (Lights{{2, 2}, {4, 3}, {2, 3}, {2, 1}}));
}

// No more entries are looked at than the field has lattice points: a corrupt count returns at
// once, and entries past that many are ignored.
TEST(LightSet, CountIsBoundedByTheLatticePoints) {
    TStore Huge("[/]\nvertices=2147483647\nx=3\ny=1\n");
    const TLightSet Set = ReadLightSet(Huge, smallPlan());
    EXPECT_EQ(Set.Lights, (Lights{{3, 1}, {0, 0}}));
    EXPECT_EQ(Huge.Reads.size(), 1 + 2 * 20u);

    const TPlan One(ImageCellMap(imageFromRows({"."}), FloorColor)); // four lattice points
    TStore Store("[/]\nvertices=6\nx=1\ny=1\nx#1=1\ny#1=1\nx#2=7\ny#2=0\nx#3=1\ny#3=0\n"
                 "x#4=0\ny#4=1\nx#5=0\ny#5=0\n");
    EXPECT_EQ(ReadLightSet(Store, One).Lights, (Lights{{1, 1}, {1, 0}}));

    TStore Full("[/]\nvertices=2147483647\n");
    EXPECT_EQ(ReadLightSet(Full, shippedPlan(1)).Lights, Lights{});
    EXPECT_EQ(Full.Reads.size(), 1 + 2 * 61u * 41u);
}
