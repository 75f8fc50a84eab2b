#pragma once
// One bit for each cluster of a volume, such as which ones files hold. The
// memory comes zeroed from the host, untouched until a bit is set, so a set
// for a large disk that holds few files costs only the pages of those bits.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace tarno::machine {

class ClusterBits {
public:
    ClusterBits() = default;
    // Bits for clusters 0 .. count - 1, all clear.
    explicit ClusterBits(std::size_t count)
        : words_(
              static_cast<std::uint64_t*>(std::calloc((count + 63) / 64, sizeof(std::uint64_t)))),
          count_(count) {
        if (count > 0 && !words_) throw std::bad_alloc();
    }

    bool empty() const { return count_ == 0; }
    bool test(std::uint32_t cluster) const { return (words_[cluster / 64] >> (cluster % 64)) & 1; }
    void set(std::uint32_t cluster) { words_[cluster / 64] |= std::uint64_t{1} << (cluster % 64); }

private:
    struct Release {
        void operator()(std::uint64_t* words) const { std::free(words); }
    };
    std::unique_ptr<std::uint64_t[], Release> words_;
    std::size_t count_ = 0;
};

}  // namespace tarno::machine
