#include "ConvertedInput.h"

#include "BookmarkFileKind.h"
#include "BookmarkReader.h"
#include "Conversion.h"
#include "ConverterError.h"
#include "TreeLinkCheck.h"

#include <memory>

namespace {

// html is the window's conversion, line by line; it never reads the file's structure.
ConvertedInput convertToHtml(const std::string& fileName, const ConvertOptions& options)
{
    ConvertedInput converted;
    LineList& lines = converted.content.emplace<LineList>();
    try {
        converted.ctrlZCutLine = ConvertBookmarkFile(fileName, options.exportOptions.urlStyle,
                                                     options.exportOptions.removeDates, lines);
    } catch (const ListIndexError& error) {
        // The window's own words, with what a user can do about them.
        throw ConverterError("more than " + std::to_string(LineList::MaxLines) + " lines (" + error.what() +
                             "); the other formats have no limit");
    }
    if (options.stats)
        converted.stats = countBookmarks(readBookmarkFile(fileName, options.fromCharset));
    return converted;
}

ConvertedInput convertFromTree(const std::string& fileName, const ConvertOptions& options)
{
    // An export that needs nothing of the whole tree is written while the file is read.
    if (!options.folder && !options.unique && !options.stats && !options.checkLinks) {
        if (std::unique_ptr<BookmarkFileStream> stream = BookmarkFileStream::open(fileName)) {
            ConvertedInput converted;
            converted.format = options.format;
            converted.exportOptions = options.exportOptions;
            converted.content = std::move(stream);
            return converted;
        }
    }
    BookmarkTree tree = readBookmarkFile(fileName, options.fromCharset);
    if (options.folder) {
        std::optional<BookmarkTree> subtree = selectFolder(tree, *options.folder);
        if (!subtree)
            throw ConverterError("Folder not found: " + *options.folder);
        tree = std::move(*subtree);
    }
    ConvertedInput converted;
    if (options.stats)
        converted.stats = countBookmarks(tree);
    std::optional<TreeLinkCheck> links;
    if (options.checkLinks) {
        links = checkTreeLinks(tree, options);
        if (options.stats)
            converted.linkStats = links->summary;
    }
    if (options.unique)
        removeDuplicateUrls(tree);
    converted.format = options.format;
    converted.exportOptions = options.exportOptions;
    if (links) {
        // On the heap, so that the export options' pointer to it holds while converted moves.
        converted.linkReport = std::make_unique<LinkReport>(std::move(links->report));
        converted.exportOptions.links = converted.linkReport.get();
    }
    converted.content = std::move(tree);
    return converted;
}

} // namespace

ConvertedInput convertInput(const std::string& fileName, const ConvertOptions& options)
{
    // Either conversion would turn a binary or a README into an empty success.
    if (bookmarkFileKind(fileName) != BookmarkFileKind::Bookmarks)
        throw ConverterError(std::string(NotABookmarkFileMessage));
    if (options.format == ExportFormat::Html)
        return convertToHtml(fileName, options);
    return convertFromTree(fileName, options);
}
