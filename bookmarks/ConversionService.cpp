#include "ConversionService.h"

#include "AtomicFile.h"
#include "BookmarkFileKind.h"
#include "BookmarkFileStream.h"
#include "BookmarkReader.h"
#include "ChromiumReader.h"
#include "Conversion.h"
#include "ConversionRefused.h"
#include "ConvertedLinesOutput.h"
#include "DuplicatesWriter.h"
#include "ExportWriters.h"
#include "FirefoxBackupReader.h"
#include "InputFile.h"
#include "JsonExportReader.h"
#include "PinboardReader.h"
#include "PlacesDatabaseReader.h"
#include "ServiceCsvReader.h"
#include "ServiceHtmlReader.h"
#include "SourceReadError.h"
#include "TreeMerge.h"
#include "UriListReader.h"
#include "XbelReader.h"

#include <exception>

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

// spare: the capacity a reader wants after the bytes (see SourceBytes).
std::string bytesOf(const SourceInput& source, std::size_t spare = 0)
{
    InputFile file(source.fd);
    std::string bytes = file.readAll(spare);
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

// The favicons are read only for a format that writes them.
HtmlTokenizerOptions htmlOptionsFor(const ConversionRequest& request)
{
    return {.skipFavicons = !formatWritesIcons(request.format)};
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
        prepared.stats =
            countBookmarks(readBookmarkFile(source.fd, request.legacyCharset, {.skipFavicons = true}));
}

// A named Netscape bookmark file whose export needs nothing of the whole tree is written while it
// is read; false when it has to be read whole (BookmarkFileStream says when).
bool streamTree(const SourceInput& source, const ConversionRequest& request, PreparedExport& prepared)
{
    if (prepared.kind != SourceKind::NetscapeHtml || source.path.empty() || request.folder ||
        request.unique != UniqueUrls::Off || request.duplicates || request.stats || request.wholeTree ||
        request.tidying.any())
        return false;
    std::unique_ptr<BookmarkFileStream> stream =
        BookmarkFileStream::open(source.path, htmlOptionsFor(request));
    if (!stream)
        return false;
    prepared.content = std::move(stream);
    return true;
}

// What the request does to a whole tree: the folder cut, the counts, the duplicates dropped or
// reported.
void finishTree(BookmarkTree tree, const ConversionRequest& request, PreparedExport& prepared)
{
    if (request.folder) {
        std::optional<BookmarkTree> subtree = selectFolder(tree, *request.folder);
        if (!subtree)
            throw ConversionRefused("Folder not found: " + *request.folder);
        tree = std::move(*subtree);
    }
    if (request.stats)
        prepared.stats = countBookmarks(tree);
    removeDuplicates(tree, request.unique);
    tidyTree(tree, request.tidying);
    if (request.duplicates)
        prepared.content = findDuplicates(tree);
    else
        prepared.content = std::move(tree);
}

void convertTree(const SourceInput& source, const ConversionRequest& request, PreparedExport& prepared)
{
    // The window reads any file it shows as HTML; one that is not even HTML and gives no
    // bookmark would export as an empty success.
    const bool readAsHtml = request.otherFiles == OtherFiles::ReadAsHtml &&
                            prepared.kind == SourceKind::NetscapeHtml &&
                            bookmarkFileKind(source.fd) == BookmarkFileKind::Other;
    if (!readAsHtml && streamTree(source, request, prepared))
        return;
    SourceReading reading = readSource(source, prepared.kind, request.legacyCharset, htmlOptionsFor(request));
    if (readAsHtml && countBookmarks(reading.tree).bookmarks == 0)
        throw ConversionRefused(std::string(NotABookmarkFileMessage));
    prepared.leftOut = reading.leftOut;
    finishTree(std::move(reading.tree), request, prepared);
}

void refuseHtmlMerge(const ConversionRequest& request)
{
    if (request.format == ExportFormat::Html)
        throw ConversionRefused(
            "html is one file's converted lines and is not merged; choose another format");
}

// Reads one source into the merge, counted for stats.
void mergeSource(const SourceInput& source, const ConversionRequest& request, TreeMerge& merge,
                 PreparedExport& prepared)
{
    const SourceKind kind = sourceKindOf(source, request.kind, request.otherFiles);
    SourceReading reading = readSource(source, kind, request.legacyCharset, htmlOptionsFor(request));
    if (request.stats)
        prepared.sources.push_back({kind, countBookmarks(reading.tree), reading.leftOut});
    prepared.kind = kind;
    prepared.leftOut += reading.leftOut;
    merge.add(std::move(reading.tree));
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

SourceReading readSource(const SourceInput& source, SourceKind kind, std::string_view legacyCharset,
                         HtmlTokenizerOptions htmlOptions)
{
    switch (kind) {
    case SourceKind::NetscapeHtml:
        if (!source.path.empty())
            if (std::optional<BookmarkTree> tree = BookmarkFileStream::readWhole(source.path, htmlOptions))
                return treeOnly(std::move(*tree));
        return treeOnly(readBookmarkFile(source.fd, legacyCharset, htmlOptions));
    case SourceKind::ChromiumJson:
        return readChromiumBookmarks(bytesOf(source, SourceBytes::Padding));
    case SourceKind::FirefoxJson:
    case SourceKind::FirefoxJsonLz4:
        return readFirefoxBackup(bytesOf(source, SourceBytes::Padding));
    case SourceKind::Sqlite:
        return placesDatabaseOf(source);
    case SourceKind::Xbel:
        return treeOnly(readXbel(bytesOf(source)));
    case SourceKind::PinboardJson:
        return treeOnly(readPinboard(bytesOf(source, SourceBytes::Padding)));
    case SourceKind::RaindropCsv:
    case SourceKind::PocketCsv:
    case SourceKind::InstapaperCsv:
        return treeOnly(readServiceCsv(bytesOf(source), kind));
    case SourceKind::PocketHtml:
    case SourceKind::InstapaperHtml:
        return treeOnly(readServiceHtml(bytesOf(source)));
    case SourceKind::UriList:
        return treeOnly(readUriList(bytesOf(source)));
    case SourceKind::OrvilaneJson:
        return treeOnly(readJsonExport(bytesOf(source)));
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

PreparedExport prepareMergedExport(std::span<const SourceInput> sources, const ConversionRequest& request)
{
    refuseHtmlMerge(request);
    PreparedExport prepared;
    prepared.format = request.format;
    prepared.exportOptions = request.exportOptions;
    TreeMerge merge;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        try {
            mergeSource(sources[i], request, merge, prepared);
        } catch (...) {
            std::throw_with_nested(MergedSourceFailed(i));
        }
    }
    finishTree(merge.take(), request, prepared);
    return prepared;
}

void writePreparedExport(const PreparedExport& prepared, int fd)
{
    if (const auto* groups = std::get_if<DuplicateGroups>(&prepared.content)) {
        ExportOutput out([fd](std::string_view bytes) { writeAll(fd, bytes.data(), bytes.size()); });
        writeDuplicates(*groups, prepared.format, prepared.exportOptions, out);
    } else if (const auto* lines = std::get_if<LineList>(&prepared.content))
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
