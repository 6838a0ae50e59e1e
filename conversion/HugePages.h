// Asks the system to back a large buffer not touched yet with huge pages (Linux's transparent
// huge pages of 2 MB, where it has them). A file of tens of MB read whole, or a tree built from
// it, otherwise takes a page fault for each 4 KB it first touches, which costs more than reading
// the page; a refusal changes nothing.
#pragma once

#include <cstddef>

void adviseHugePages(void* at, std::size_t size);
