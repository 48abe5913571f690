#include "text_digest.h"

#include <algorithm>
#include <chrono>
#include <sys/random.h>
#include <unistd.h>

namespace textdigest {

namespace {

__extension__ typedef unsigned __int128 Wide;

constexpr std::uint64_t kPrime = (std::uint64_t{1} << 61) - 1;
constexpr std::size_t kBlock = 16; // four words

// x mod 2^61 - 1 for any x below 2^125: 2^61 is 1 there, so the high part adds to the low.
std::uint64_t reduce(Wide x) {
    std::uint64_t s = static_cast<std::uint64_t>(x & kPrime) + static_cast<std::uint64_t>(x >> 61);
    s = (s & kPrime) + (s >> 61);
    return s >= kPrime ? s - kPrime : s;
}

// A point and its powers up to the fourth.
struct Point {
    std::uint64_t k1, k2, k3, k4;
};

std::uint64_t mixed(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15u; // splitmix64
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9u;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebu;
    return x ^ (x >> 31);
}

std::array<Point, 2> drawPoints() {
    std::array<std::uint64_t, 2> r{};
    if (::getrandom(r.data(), sizeof r, 0) != static_cast<ssize_t>(sizeof r)) {
        // No randomness from the system: still a point that no text was made for.
        const auto t =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        r = {mixed(t), mixed(t ^ (static_cast<std::uint64_t>(::getpid()) << 32))};
    }
    std::array<Point, 2> points{};
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::uint64_t k = 2 + r[i] % (kPrime - 3); // neither 0 nor 1 nor -1
        const std::uint64_t k2 = reduce(Wide{k} * k);
        const std::uint64_t k3 = reduce(Wide{k2} * k);
        points[i] = {k, k2, k3, reduce(Wide{k3} * k)};
    }
    return points;
}

// Drawn once; trivially destroyed, so a store written from an exit() handler still has them.
const std::array<Point, 2>& points() {
    static const std::array<Point, 2> drawn = drawPoints();
    return drawn;
}

} // namespace

void Hasher::addBlocks(const char* data, std::size_t blocks) {
    const Point p = points()[0], q = points()[1];
    std::uint64_t h = hash_[0], g = hash_[1];
    for (std::size_t b = 0; b < blocks; ++b, data += kBlock) {
        std::uint32_t w[4];
        std::memcpy(w, data, sizeof w);
        // Four steps of Horner's rule in one: the words' products do not wait for each other.
        h = reduce(Wide{h} * p.k4 + Wide{w[0]} * p.k3 + Wide{w[1]} * p.k2 + Wide{w[2]} * p.k1 +
                   w[3]);
        g = reduce(Wide{g} * q.k4 + Wide{w[0]} * q.k3 + Wide{w[1]} * q.k2 + Wide{w[2]} * q.k1 +
                   w[3]);
    }
    hash_ = {h, g};
}

void Hasher::addWord(std::uint32_t word) {
    hash_[0] = reduce(Wide{hash_[0]} * points()[0].k1 + word);
    hash_[1] = reduce(Wide{hash_[1]} * points()[1].k1 + word);
}

void Hasher::addLong(std::string_view piece) {
    length_ += piece.size();
    // Every byte hashed so far lies in whole blocks: the buffer first, then whole blocks
    // straight from the piece.
    if (buffered_ != 0) {
        const std::size_t take = std::min(kBuffer - buffered_, piece.size());
        std::memcpy(buffer_.data() + buffered_, piece.data(), take);
        buffered_ += take;
        piece.remove_prefix(take);
        if (buffered_ < kBuffer) return;
        addBlocks(buffer_.data(), kBuffer / kBlock);
        buffered_ = 0;
    }
    const std::size_t blocks = piece.size() / kBlock;
    addBlocks(piece.data(), blocks);
    piece.remove_prefix(blocks * kBlock);
    if (!piece.empty()) std::memcpy(buffer_.data(), piece.data(), piece.size());
    buffered_ = piece.size();
}

Digest Hasher::finish() {
    const std::size_t blocks = buffered_ / kBlock;
    addBlocks(buffer_.data(), blocks);
    std::size_t at = blocks * kBlock;
    for (; at + 4 <= buffered_; at += 4) {
        std::uint32_t w;
        std::memcpy(&w, buffer_.data() + at, 4);
        addWord(w);
    }
    // The last bytes padded with zeros: texts of one length pad alike.
    if (at < buffered_) {
        std::uint32_t w = 0;
        std::memcpy(&w, buffer_.data() + at, buffered_ - at);
        addWord(w);
    }
    buffered_ = 0;
    return {length_, hash_};
}

Digest of(std::string_view text) {
    Hasher h;
    h.add(text);
    return h.finish();
}

} // namespace textdigest
