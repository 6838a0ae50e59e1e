// Where a writer puts an export. The writers append to text() and say when an entry is done; the
// bytes then go on to the sink a block at a time, so that a large export is never held whole and
// the reader at the other end of a pipe (| head -1) has the first lines at once. Without a sink
// the whole export is kept, for the callers that want it as one text.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class ExportOutput
{
public:
    using Sink = std::function<void(std::string_view bytes)>;

    // What is kept before it goes on: a few pipe buffers, large enough that the writes cost
    // nothing beside the formatting.
    static constexpr std::size_t BlockSize = 64 * 1024;

    ExportOutput() = default;
    explicit ExportOutput(Sink sink);

    std::string& text() { return text_; }
    // Between entries: a full block goes on to the sink.
    void entryDone()
    {
        if (sink_ && text_.size() >= BlockSize)
            flush();
    }
    // Bytes written elsewhere go on after what is kept, without a copy when there is a sink.
    void put(std::string_view bytes);
    // What is left goes on to the sink; nothing is written after it.
    void finish();
    // The whole export, when there is no sink.
    std::string take() { return std::move(text_); }

private:
    void flush();

    Sink sink_;
    std::string text_;
};
