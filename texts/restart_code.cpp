#include "texts/restart_code.h"

namespace tarno::texts {

namespace {

// mov ax,0040h / mov ds,ax / mov word [0072h],1234h / jmp far FFFF:0000
constexpr std::string_view stored_restart_code[] = {
    " &HB8", " &H40", " &H00", " &H8E", " &HD8", " &HC7", " &H06", " &H72",
    " &H00", " &H34", " &H12", " &HEA", " &H00", " &H00", " &HFF", " &HFF",
};

}  // namespace

std::span<const std::string_view> restart_code_items() {
    return stored_restart_code;
}

}  // namespace tarno::texts
