// The program's one text decoder: turns the bytes of an HTML file into UTF-8 text the way a
// browser picks the file's character set. This is the sniffing of the charset and the decoding
// of the others; UTF-8 itself is Utf8Decoding.h's.
//
// A byte-order mark wins; else a charset declared in a <meta> in the first 1,024 bytes (through
// iconv, so GBK, Shift_JIS or Mac Roman work; the labels browsers read as Windows-1252 are read so,
// and a label nobody knows is passed over); else UTF-8 when the bytes are mostly UTF-8 (their
// valid multi-byte sequences at least as many as their invalid bytes); else the legacy charset
// the caller names, Windows-1252 when it names none. In UTF-8 each invalid sequence becomes one
// U+FFFD, as the WHATWG decoder makes it; in other charsets each byte they do not allow.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Takes the bytes by value: valid UTF-8 with no mark is handed back without a copy. legacyCharset
// is a label, in any letter case, for a file that declares no charset and is not UTF-8.
std::string decodeHtmlText(std::string bytes, std::string_view legacyCharset = {});

// Whether decodeHtmlText knows the label, in any letter case ("GBK", "shift_jis", "latin1").
bool isKnownCharset(std::string_view label);

// The charset label declared in the first 1,024 bytes, lower-cased; empty when none.
std::string declaredCharset(std::string_view bytes);

// The first bytes of a file (1,024, or all of a shorter one) tell whether its text is its bytes as
// they stand, as long as all of them are valid UTF-8: then the length of the byte-order mark to
// pass over (0 or 3); nullopt when decodeHtmlText reads the file some other way. Lets a reader
// decode a file as it reads it, going back to decodeHtmlText only for a file that turns out not
// to be UTF-8.
std::optional<std::size_t> utf8TextStart(std::string_view head);
