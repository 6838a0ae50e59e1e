// Finding the first of two bytes in a buffer in one pass, for the reader's line ends (CR or LF)
// and the line rule's tag marks ("<" or ">") and target ends (space or ">"), where two memchr
// passes would read every byte twice.
#pragma once

#include <cstddef>

// Index of the first byte of data[0, size) that is a or b, or size when there is none.
std::size_t findEitherByte(const char* data, std::size_t size, char a, char b);

// The way taken on machines without AVX2, open to its test on every machine.
std::size_t findEitherByteWithMemchr(const char* data, std::size_t size, char a, char b);
