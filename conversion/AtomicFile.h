// Saving a file so that a failed save leaves the old one as it was: the content goes to a
// temporary file beside the target, is synced, and only then renamed over the target. A symbolic
// link stays a link (the file it points to is replaced) and the permission bits of a replaced
// file are kept; devices and FIFOs, which cannot be renamed over, are written directly.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Writes the whole content to the descriptor it is given; throws WriteError when it cannot.
using ContentWriter = std::function<void(int fd)>;

// Throws CreateFileError when the target (or its temporary file) cannot be made, WriteError when
// the content cannot be written completely.
void saveAtomically(const std::string& fileName, const ContentWriter& writeContent);
void saveBytes(std::string_view bytes, const std::string& fileName);

// Writes every byte, going on after short writes and interruptions; throws WriteError.
void writeAll(int fd, const char* data, std::size_t size);

// Removes the temporary file of a save still being written, if there is one. Safe in a signal
// handler: a program stopped by a signal calls it there, so that no temporary file is left behind.
void removeUnfinishedSave() noexcept;
