#include "ConversionService.h"

#include "AtomicFile.h"
#include "BookmarkFileKind.h"
#include "BookmarkReader.h"
#include "ChromiumReader.h"
#include "Conversion.h"
#include "ConversionRefused.h"
#include "ConvertedLinesOutput.h"
#include "ExportWriters.h"
#include "FirefoxBackupReader.h"
#include "InputFile.h"
#include "PinboardReader.h"
#include "PlacesDatabaseReader.h"
#include "ServiceCsvReader.h"
#include "ServiceHtmlReader.h"
#include "SourceReadError.h"
#include "UriListReader.h"
#include "XbelReader.h"

namespace {

// The first bytes recognition needs; fewer when the source is shorter.
std::string headOf(const SourceInput& source)
{
    InputFile file(source.fd);
    std::string head(SourceHeadBytes, '\0');
    head.resize(file.readFull(head.data(), head.size()));
    file.close();
    return head;
}

std::string bytesOf(const SourceInput& source)
{
    InputFile file(source.fd);
    std::string bytes = file.readAll();
    file.close();
    return bytes;
}

SourceReading placesDatabaseOf(const SourceInput& source)
{
    // Its newest bookmarks may be only in the -wal beside it, which bytes alone cannot show.
    if (source.path.empty())
        throw SourceReadError(
            "a places database is read from its file, with its -wal beside it; give its name");
    return readPlacesDatabase(source.path);
}

SourceReading treeOnly(BookmarkTree tree)
{
    return SourceReading{std::move(tree), 0};
}

// The converted file of the line engine, as the window's Save As writes it.
void convertLines(const SourceInput& source, const ConversionRequest& request, PreparedExport& prepared)
{
    if (prepared.kind != SourceKind::NetscapeHtml)
        throw ConversionRefused("html is made from Netscape bookmark HTML only, and this is a " +
                                std::string(sourceKindTitle(prepared.kind)) + " (" +
                                std::string(sourceKindName(prepared.kind)) + ")");
    LineList& lines = prepared.content.emplace<LineList>();
    prepared.ctrlZCutLine = ConvertBookmarkFile(source.fd, request.exportOptions.urlStyle,
                                                request.exportOptions.removeDates, lines);
    if (request.stats)
        prepared.stats = countBookmarks(readBookmarkFile(source.fd, request.legacyCharset));
}

// A named Netscape bookmark file whose export needs nothing of the whole tree is written while it
// is read; false when it has to be read whole (BookmarkFileStream says when).
bool streamTree(const SourceInput& source, const ConversionRequest& request, PreparedExport& prepared)
{
    if (prepared.kind != SourceKind::NetscapeHtml || source.path.empty() || request.folder || request.unique ||
        request.stats || request.wholeTree)
        return false;
    std::unique_ptr<BookmarkFileStream> stream = BookmarkFileStream::open(source.path);
    if (!stream)
        return false;
    prepared.content = std::move(stream);
    return true;
}

void convertTree(const SourceInput& source, const ConversionRequest& request, PreparedExport& prepared)
{
    const bool readAsHtml = request.otherFiles == OtherFiles::ReadAsHtml && prepared.kind == SourceKind::NetscapeHtml &&
                            bookmarkFileKind(source.fd) == BookmarkFileKind::Other;
    if (!readAsHtml && streamTree(source, request, prepared))
        return;
    SourceReading reading = readSource(source, prepared.kind, request.legacyCharset);
    BookmarkTree tree = std::move(reading.tree);
    if (readAsHtml && countBookmarks(tree).bookmarks == 0)
        throw ConversionRefused(std::string(NotABookmarkFileMessage));
    if (request.folder) {
        std::optional<BookmarkTree> subtree = selectFolder(tree, *request.folder);
        if (!subtree)
            throw ConversionRefused("Folder not found: " + *request.folder);
        tree = std::move(*subtree);
    }
    if (request.stats)
        prepared.stats = countBookmarks(tree);
    if (request.unique)
        removeDuplicateUrls(tree);
    prepared.leftOut = reading.leftOut;
    prepared.content = std::move(tree);
}

} // namespace

SourceKind sourceKindOf(const SourceInput& source, std::optional<SourceKind> forced, OtherFiles otherFiles)
{
    const SourceKind kind = forced ? *forced : recognizeSource(headOf(source));
    if (kind != SourceKind::NetscapeHtml && kind != SourceKind::Unknown)
        return kind;
    if (otherFiles == OtherFiles::ReadAsHtml)
        return SourceKind::NetscapeHtml;
    // The HTML kind keeps its own test, which reads as far as the bookmark list however far it
    // is: a binary or a README would otherwise convert into an empty success.
    if (bookmarkFileKind(source.fd) != BookmarkFileKind::Bookmarks)
        throw ConversionRefused(std::string(NotABookmarkFileMessage));
    return SourceKind::NetscapeHtml;
}

SourceReading readSource(const SourceInput& source, SourceKind kind, std::string_view legacyCharset)
{
    switch (kind) {
    case SourceKind::NetscapeHtml:
        return treeOnly(readBookmarkFile(source.fd, legacyCharset));
    case SourceKind::ChromiumJson:
        return readChromiumBookmarks(bytesOf(source));
    case SourceKind::FirefoxJson:
    case SourceKind::FirefoxJsonLz4:
        return readFirefoxBackup(bytesOf(source));
    case SourceKind::Sqlite:
        return placesDatabaseOf(source);
    case SourceKind::Xbel:
        return treeOnly(readXbel(bytesOf(source)));
    case SourceKind::PinboardJson:
        return treeOnly(readPinboard(bytesOf(source)));
    case SourceKind::RaindropCsv:
    case SourceKind::PocketCsv:
    case SourceKind::InstapaperCsv:
        return treeOnly(readServiceCsv(bytesOf(source), kind));
    case SourceKind::PocketHtml:
    case SourceKind::InstapaperHtml:
        return treeOnly(readServiceHtml(bytesOf(source)));
    case SourceKind::UriList:
        return treeOnly(readUriList(bytesOf(source)));
    case SourceKind::Unknown:
        break;
    }
    throw ConversionRefused(std::string(NotABookmarkFileMessage));
}

PreparedExport prepareExport(const SourceInput& source, const ConversionRequest& request)
{
    PreparedExport prepared;
    prepared.kind = sourceKindOf(source, request.kind, request.otherFiles);
    prepared.format = request.format;
    prepared.exportOptions = request.exportOptions;
    if (request.format == ExportFormat::Html)
        convertLines(source, request, prepared);
    else
        convertTree(source, request, prepared);
    return prepared;
}

void writePreparedExport(const PreparedExport& prepared, int fd)
{
    if (const auto* lines = std::get_if<LineList>(&prepared.content))
        writeConvertedLines(fd, *lines);
    else if (const auto* stream = std::get_if<std::unique_ptr<BookmarkFileStream>>(&prepared.content))
        writeExport((*stream)->tree(), prepared.format, prepared.exportOptions, fd);
    else
        writeExport(std::get<BookmarkTree>(prepared.content), prepared.format, prepared.exportOptions, fd);
}

void savePreparedExport(const PreparedExport& prepared, const std::string& fileName)
{
    if (const auto* lines = std::get_if<LineList>(&prepared.content))
        SaveConvertedLines(*lines, fileName);
    else
        saveAtomically(fileName, [&](int fd) { writePreparedExport(prepared, fd); });
}
