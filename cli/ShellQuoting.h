// File names in messages quoted the way coreutils quotes them, so that a name holding a newline,
// an escape sequence or a quote shows as what it is and cannot draw on the terminal: as a shell
// would need it written, with $'\n' for characters that cannot be shown. Names are taken as
// UTF-8, as a UTF-8 locale shows them; bytes that are no valid UTF-8 are shown as octal escapes.
#pragma once

#include <string>
#include <string_view>

enum class QuoteWhen {
    Always,    // "cannot create 'X'"
    WhenNeeded // a name that begins a message, "NAME: message": plain when plain is unambiguous
};

std::string shellQuoted(std::string_view name, QuoteWhen when);
