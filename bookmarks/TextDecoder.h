// The program's one text decoder: turns the bytes of an HTML file into UTF-8 text the way a
// browser picks the file's character set.
//
// A byte-order mark wins; else a charset declared in a <meta> in the first 1,024 bytes (through
// iconv, so GBK, Shift_JIS or Mac Roman work; the labels browsers read as Windows-1252 are read so);
// else UTF-8 when the bytes are valid UTF-8; else Windows-1252. A declaration of UTF-8 on bytes
// that are not UTF-8, or of a charset nobody knows, is passed over. Bytes invalid in the
// chosen charset become U+FFFD.
#pragma once

#include <string>
#include <string_view>

// Takes the bytes by value: valid UTF-8 with no mark is handed back without a copy.
std::string decodeHtmlText(std::string bytes);

// The charset label declared in the first 1,024 bytes, lower-cased; empty when none.
std::string declaredCharset(std::string_view bytes);
