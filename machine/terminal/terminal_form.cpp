#include "machine/terminal/terminal_form.h"

namespace tarno::machine {

namespace {

// The Linux console has eight colours in terminfo but shows bold as bright,
// which gives all sixteen foregrounds, and it shows blink.
bool is_linux_console(std::string_view type) {
    return type == "linux" || type.starts_with("linux-");
}

}  // namespace

TerminalForm choose_form(const TerminalTraits& traits, const TerminalChoices& choices) {
    TerminalForm form;
    form.depth = choices.no_colour ? ColourDepth::monochrome : traits.depth;
    const bool utf8 = traits.utf8_locale || traits.utf8_terminal;
    form.input = utf8 ? InputEncoding::utf8 : InputEncoding::latin1;
    form.glyphs = utf8 && !choices.ascii ? GlyphSet::unicode : GlyphSet::line_drawing;
    form.underline_blink = form.depth == ColourDepth::monochrome ||
                           (form.depth == ColourDepth::eight && !is_linux_console(traits.type));
    return form;
}

}  // namespace tarno::machine
