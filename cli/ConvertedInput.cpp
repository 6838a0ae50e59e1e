#include "ConvertedInput.h"

#include "BookmarkReader.h"
#include "Conversion.h"
#include "ConverterError.h"
#include "ExportWriters.h"
#include "TreeLinkCheck.h"

namespace {

// html is the window's conversion, line by line; it never reads the file's structure.
ConvertedInput convertToHtml(const std::string& fileName, const ConvertOptions& options)
{
    ConvertedInput converted;
    LineList& lines = converted.content.emplace<LineList>();
    ConvertBookmarkFile(fileName, options.exportOptions.urlStyle, options.exportOptions.removeDates, lines);
    if (options.stats)
        converted.stats = countBookmarks(readBookmarkFile(fileName));
    return converted;
}

ConvertedInput convertFromTree(const std::string& fileName, const ConvertOptions& options)
{
    BookmarkTree tree = readBookmarkFile(fileName);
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
    ExportOptions exportOptions = options.exportOptions;
    if (options.checkLinks) {
        links = checkTreeLinks(tree, options);
        exportOptions.links = &links->report;
        if (options.stats)
            converted.linkStats = links->summary;
    }
    if (options.unique)
        removeDuplicateUrls(tree);
    converted.content = writeExport(tree, options.format, exportOptions);
    return converted;
}

} // namespace

ConvertedInput convertInput(const std::string& fileName, const ConvertOptions& options)
{
    if (options.format == ExportFormat::Html)
        return convertToHtml(fileName, options);
    return convertFromTree(fileName, options);
}
