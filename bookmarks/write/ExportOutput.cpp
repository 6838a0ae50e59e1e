#include "ExportOutput.h"

#include <utility>

ExportOutput::ExportOutput(Sink sink) : sink_(std::move(sink))
{
    // One entry may pass the block before it is handed on.
    text_.reserve(2 * BlockSize);
}

void ExportOutput::finish()
{
    if (sink_ && !text_.empty())
        flush();
}

void ExportOutput::flush()
{
    sink_(text_);
    text_.clear();
}
