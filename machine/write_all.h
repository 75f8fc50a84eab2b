#pragma once
// Writing a whole buffer to a host file descriptor: past partial writes and
// interruptions by signals.

#include <cstddef>
#include <string_view>

namespace tarno::machine {

// Returns 0 when every byte was written, else the errno of the write that
// failed (EIO for a write that took nothing); bytes before it are written.
[[nodiscard]] int write_all(int descriptor, const void* bytes, std::size_t count);

[[nodiscard]] inline int write_all(int descriptor, std::string_view bytes) {
    return write_all(descriptor, bytes.data(), bytes.size());
}

}  // namespace tarno::machine
