// The point-set store format on its own: what is read back of what was written or corrupted.
#include <gtest/gtest.h>
#include <memory>

#include "spanning_tree/kesta_files.h"
#include "stores/ini_name_value_tree.h"

namespace {
// A store in memory only, holding text.
std::unique_ptr<TIniNameValueTree> storeOf(const std::string& text) {
    auto s = std::make_unique<TIniNameValueTree>("");
    *s->IniFile = IniDocument::parse(text);
    return s;
}
} // namespace

// Writing three points and then one over them rewrites count and length but leaves x_pos#2..3 and
// y_pos#2..3 from the first write. ReadPointSet stops at the new count of 1, so the old tail stays
// in the store and can still be read by its key.
TEST(PointSetFormat, WrittenSetsReadBackAndLongerOldSetsLeaveTheirTail) {
    auto store = storeOf("");
    TIniNameValueTree& s = *store;
    const BlackBox::TPointPair three[] = {{13, 26}, {39, 52}, {65, 78}};
    WritePointSet(s, three, 130);
    EXPECT_EQ(s.IniFile->serialize(), "[/points/]\r\ncount=3\r\nlength=130\r\nx_pos#1=13\r\n"
                                      "y_pos#1=26\r\nx_pos#2=39\r\ny_pos#2=52\r\nx_pos#3=65\r\n"
                                      "y_pos#3=78\r\n\r\n");
    WritePointSet(s, {three, 1}, 0);
    const TPointSet back = ReadPointSet(s, 19);
    EXPECT_EQ(back.Count, 1);
    EXPECT_EQ(back.Length, 0.0L);
    EXPECT_EQ(back.Points, (std::vector<BlackBox::TPointPair>{{13, 26}}));
    EXPECT_EQ(s.ReadInteger(KeyPointX, 0, 3), 65); // kept, and ignored by readers
}

// The count is reported as read, whatever its value. Positions come only for counts from 1 to the
// given limit, 19 here: 19 gives 19 positions, while 20, -1 and 2147483647 give none. A count that
// is not a number reads as 0.
TEST(PointSetFormat, CountsOutsideTheLimitGiveNoPositions) {
    const struct {
        const char* text;
        int32_t count;
        size_t points;
    } cases[] = {
        {"", 0, 0},
        {"[/points/]\r\ncount=x\r\nx_pos#1=5\r\n", 0, 0},
        {"[/points/]\r\ncount=-1\r\n", -1, 0},
        {"[/points/]\r\ncount=2\r\nx_pos#1=5\r\ny_pos#2=7\r\n", 2, 2},
        {"[/points/]\r\ncount=19\r\n", 19, 19},
        {"[/points/]\r\ncount=20\r\n", 20, 0},
        {"[/points/]\r\ncount=2147483647\r\n", 2147483647, 0},
    };
    for (const auto& c : cases) {
        const TPointSet set = ReadPointSet(*storeOf(c.text), 19);
        EXPECT_EQ(set.Count, c.count) << c.text;
        EXPECT_EQ(set.Points.size(), c.points) << c.text;
    }
    // Missing entries read as 0.
    const TPointSet set =
        ReadPointSet(*storeOf("[/points/]\r\ncount=2\r\nx_pos#1=5\r\ny_pos#2=7\r\n"), 19);
    EXPECT_EQ(set.Points, (std::vector<BlackBox::TPointPair>{{5, 0}, {0, 7}}));
}

// Each case pairs a store text with the new length and the best length so far. A store with no
// points section is written over without keeping its old content. A valid count of 19 is replaced
// only by a strictly longer tree: 10 beats 9, 9 does not. A valid count of 3 with best 11 loses to
// 10. Every invalid or missing count under an existing points section is written over, and the old
// content is kept.
TEST(PointSetFormat, ARecordStoreWithoutAValidCountTakesTheTreeAndKeepsWhatItHeld) {
    const struct {
        const char* text;
        long double length, best;
        bool write, keepOld;
    } cases[] = {
        {"", 10, 0, true, false}, // no record yet
        {"[/etc/]\r\nlevel=1\r\n", 10, 0, true, false},
        {"[/points/]\r\ncount=19\r\nlength=9\r\n", 10, 9, true, false},
        {"[/points/]\r\ncount=19\r\nlength=9\r\n", 9, 9, false, false}, // equal: none
        {"[/points/]\r\ncount=3\r\n", 10, 11, false, false},
        {"[/points/]\r\ncount=-1\r\n", 10, 0, true, true},
        {"[/points/]\r\ncount=abc\r\n", 10, 0, true, true},
        {"[/points/]\r\ncount=0\r\nlength=5\r\n", 10, 0, true, true},
        {"[/points/]\r\ncount=20\r\n", 10, 0, true, true},
        {"[/points/]\r\nlength=5\r\n", 10, 0, true, true},
    };
    for (const auto& c : cases) {
        auto store = storeOf(c.text);
        const TRecordDecision d =
            DecideRecord(*store, ReadPointSet(*store, 19), 19, c.length, c.best);
        EXPECT_EQ(d.Write, c.write) << c.text << " " << double(c.length);
        EXPECT_EQ(d.KeepOld, c.keepOld) << c.text;
    }
}
