// A digest of a text, for telling whether a store's text is still the one its file holds without
// keeping a second copy of a file that may be tens of megabytes.
//
// The text's length and two polynomial hashes of its 32-bit words modulo the prime 2^61 - 1, at
// two points drawn at random once per process. Two different texts of equal length n words
// give the same hash at a point only if that point is a root of their difference, a non-zero
// polynomial of degree below n: at most n of the 2^61 - 1 points. So for any two texts, whatever
// they hold, both hashes agree with a probability below (n / 2^61)^2, under 2^-74 for the
// largest store (64 MiB). A fixed function would give no such bound for texts made to collide;
// a cryptographic one would cost more than reading the file does.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace textdigest {

struct Digest {
    std::uint64_t length = 0;
    std::array<std::uint64_t, 2> hash{};
    bool operator==(const Digest&) const = default;
};

// Takes the text piece by piece; the digest depends only on the bytes, not on the pieces.
class Hasher {
public:
    // Inline for the small pieces (names, values, line ends) of a store's normal form.
    void add(std::string_view piece) {
        if (piece.empty()) return; // an empty view may have no data at all
        if (piece.size() < kBuffer - buffered_) {
            std::memcpy(buffer_.data() + buffered_, piece.data(), piece.size());
            buffered_ += piece.size();
            length_ += piece.size();
        } else {
            addLong(piece);
        }
    }
    Digest finish();

private:
    void addLong(std::string_view piece);
    void addBlocks(const char* data, std::size_t blocks);
    void addWord(std::uint32_t word);

    // Whole blocks are hashed four words at a time; what is left waits here.
    static constexpr std::size_t kBuffer = 4096;
    std::array<char, kBuffer> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0;
    std::array<std::uint64_t, 2> hash_{};
};

Digest of(std::string_view text);

} // namespace textdigest
