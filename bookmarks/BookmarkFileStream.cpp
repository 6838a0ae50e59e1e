#include "BookmarkFileStream.h"

#include "BookmarkReader.h"

#include <stdexcept>

std::unique_ptr<BookmarkFileStream> BookmarkFileStream::open(const std::string& fileName)
{
    std::unique_ptr<BookmarkFileStream> stream(new BookmarkFileStream(fileName));
    InputFile& file = stream->file_;
    if (!file.regular() || !Utf8BlockReader::wholeFileIsUtf8(file, BookmarkFileBlock))
        return nullptr;
    file.rewind();
    Utf8BlockReader& reader = stream->reader_.emplace(file, BookmarkFileBlock);
    // A cursor reads on once it has walked every node so far: they can go.
    reader.tree().setReadOn([raw = stream.get()] {
        raw->reader_->tree().forgetEncoded();
        return raw->readBlock();
    });
    // The text and Markdown exports start with the root's title: it is read before anything is
    // written (on the fourth line of a browser's export; a file with none is read whole).
    while (!reader.builder().rootTitleSeen() && stream->readBlock()) {
    }
    return stream;
}

bool BookmarkFileStream::readBlock()
{
    if (ended_)
        return false;
    switch (reader_->step()) {
    case Utf8BlockReader::Step::Read:
        return true;
    case Utf8BlockReader::Step::Ended:
        ended_ = true;
        file_.close();
        return true; // the last node has just been added
    case Utf8BlockReader::Step::NotUtf8:
        break;
    }
    // It was all UTF-8 when it was opened.
    throw std::runtime_error("the file changed while it was read");
}
