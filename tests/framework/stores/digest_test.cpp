#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "stores/text_digest.h"

namespace {

// Fed in pieces of these sizes, round after round: single bytes, pieces across the hasher's
// buffer and pieces longer than it.
textdigest::Digest inPieces(const std::string& text) {
    static const std::size_t sizes[] = {1, 3, 4095, 7, 5000, 16, 2, 9000, 4096};
    textdigest::Hasher h;
    std::size_t at = 0;
    for (std::size_t i = 0; at < text.size(); ++i) {
        const std::size_t n = std::min(sizes[i % std::size(sizes)], text.size() - at);
        h.add(std::string_view(text).substr(at, n));
        at += n;
    }
    return h.finish();
}

} // namespace

// The digest is the bytes' alone, however they come; texts that differ in one byte anywhere, in
// a trailing NUL or in the order of their words have different digests.
TEST(StoreDigest, DependsOnTheBytesAloneAndTellsNearTextsApart) {
    std::string long1;
    for (int i = 0; long1.size() < 100000; ++i)
        long1 += "x#" + std::to_string(i) + "=" + std::to_string(i % 61) + "\r\n";
    std::vector<std::string> texts = {
        "",     std::string(1, '\0'),   "a",  "ab", std::string("ab\0", 3), "abcd", "abce",
        "cdab", std::string(4096, 'z'), long1};
    for (const std::size_t at : {std::size_t{0}, std::size_t{4095}, std::size_t{4096},
                                 long1.size() / 2, long1.size() - 1}) {
        std::string changed = long1;
        changed[at] ^= 1;
        texts.push_back(changed);
    }
    texts.push_back(long1.substr(0, long1.size() - 1));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(textdigest::of(texts[i]), inPieces(texts[i])) << i;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(textdigest::of(texts[i]) == textdigest::of(texts[j])) << i << ", " << j;
    }
}
