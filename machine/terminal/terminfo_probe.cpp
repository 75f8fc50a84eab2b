#include "machine/terminal/terminfo_probe.h"

#include <curses.h>
#include <term.h>  // kept out of other files: it defines macros such as `lines`
#include <unistd.h>

namespace tarno::machine {

bool terminal_takes_utf8(const char* type) {
    int status = 0;
    if (setupterm(type, STDOUT_FILENO, &status) != OK) return false;
    const bool utf8 = tigetnum("U8") == 1;
    del_curterm(cur_term);
    return utf8;
}

}  // namespace tarno::machine
