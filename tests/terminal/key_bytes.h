#pragma once
// The bytes an xterm (the pty runs' TERM) sends for the keys the pty tests
// press.

namespace tarno::testing::key_bytes {

inline constexpr const char* f1 = "\x1b[11~";
inline constexpr const char* f3 = "\x1b[13~";
inline constexpr const char* f5 = "\x1b[15~";
inline constexpr const char* f8 = "\x1b[19~";
inline constexpr const char* f10 = "\x1b[21~";
inline constexpr const char* down = "\x1b[B";

}  // namespace tarno::testing::key_bytes
