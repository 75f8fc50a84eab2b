/*
 * Builds a slot's set file names from its number, padded to three digits: slot 7 gives syscfg.007
 * and sysexec.007.
 */
#include "shell/slots.h"

#include <cstdio>

namespace tarno::shell {

std::string set_file_suffix(int slot) {
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, "%03d", slot);
    return suffix;
}

std::string config_set_file(int slot) {
    return "syscfg." + set_file_suffix(slot);
}
std::string autoexec_set_file(int slot) {
    return "sysexec." + set_file_suffix(slot);
}

}  // namespace tarno::shell
