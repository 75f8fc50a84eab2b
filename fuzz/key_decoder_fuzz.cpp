// The terminal key decoder over arbitrary bytes, fed in two pieces: it never
// crashes, and after finish_partial nothing unfinished is left.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "machine/terminal/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarno::machine;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    KeyDecoder decoder;
    decoder.feed(bytes.substr(0, cut));
    while (decoder.next()) {
    }
    decoder.feed(bytes.substr(cut));
    decoder.finish_partial();
    if (decoder.has_partial()) std::abort();
    std::size_t presses = 0;
    while (decoder.next()) ++presses;
    if (presses > size) std::abort();
    return 0;
}
