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

void ExportOutput::put(std::string_view bytes)
{
    if (!sink_) {
        text_ += bytes;
        return;
    }
    if (bytes.empty())
        return;
    if (!text_.empty())
        flush();
    sink_(bytes);
}

void ExportOutput::flush()
{
    sink_(text_);
    text_.clear();
}
