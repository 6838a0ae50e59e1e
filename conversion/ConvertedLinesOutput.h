// The bytes of a converted document as SaveConvertedLines writes them (each line followed by
// CR LF), for a destination that is written where it is, such as standard output.
#pragma once

class LineList;

// Throws WriteError when the descriptor takes fewer than all the bytes.
void writeConvertedLines(int fd, const LineList& lines);
