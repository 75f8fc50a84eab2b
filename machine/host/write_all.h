#pragma once
// Whole writes and reads of host file descriptors: past partial transfers and
// interruptions by signals.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarno::machine {

// Returns 0 when every byte was written, else the errno of the write that
// failed (EIO for a write that took nothing); bytes before it are written.
[[nodiscard]] int write_all(int descriptor, const void* bytes, std::size_t count);

[[nodiscard]] inline int write_all(int descriptor, std::string_view bytes) {
    return write_all(descriptor, bytes.data(), bytes.size());
}

// As write_all, at the file's offset (the descriptor's own position is kept).
[[nodiscard]] int write_all_at(int descriptor, const void* bytes, std::size_t count,
                               std::uint64_t offset);

// What read_all_at returns where the file ends before the last byte.
inline constexpr int end_of_file = -1;

// Reads `count` bytes at the file's offset. Returns 0 when every byte was
// read, end_of_file where the file is shorter, else the errno of the read
// that failed.
[[nodiscard]] int read_all_at(int descriptor, void* bytes, std::size_t count, std::uint64_t offset);

// What read_up_to_at read: fewer than asked only where the file ends.
struct ReadUpTo {
    std::size_t read = 0;
    int error = 0;  // the errno of the read that failed, or 0
};

// As read_all_at, for a file read piece by piece up to its end: the bytes
// up to `count` that the file has at the offset.
[[nodiscard]] ReadUpTo read_up_to_at(int descriptor, void* bytes, std::size_t count,
                                     std::uint64_t offset);

}  // namespace tarno::machine
