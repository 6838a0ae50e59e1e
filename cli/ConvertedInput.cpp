#include "ConvertedInput.h"

#include "ConversionErrors.h"
#include "ConverterError.h"
#include "TreeLinkCheck.h"

#include <memory>

namespace {

void checkLinksOf(ConvertedInput& converted, const ConvertOptions& options)
{
    // --check-links applies to the structure formats only, which the command line makes sure of.
    BookmarkTree& tree = std::get<BookmarkTree>(converted.content);
    TreeLinkCheck links = checkTreeLinks(tree, options);
    if (options.stats)
        converted.linkStats = links.summary;
    removeDuplicates(tree, options.unique);
    tidyTree(tree, options.tidying);
    // On the heap, so that the export options' pointer to it holds while converted moves.
    converted.linkReport = std::make_unique<LinkReport>(std::move(links.report));
    converted.exportOptions.links = converted.linkReport.get();
}

ConversionRequest requestFor(const ConvertOptions& options)
{
    ConversionRequest request;
    request.format = options.format;
    request.exportOptions = options.exportOptions;
    request.folder = options.folder;
    request.stats = options.stats;
    request.legacyCharset = options.fromCharset;
    request.kind = options.kind;
    // A link check needs the whole tree, after --folder and before --unique.
    request.wholeTree = options.checkLinks;
    request.unique = options.checkLinks ? UniqueUrls::Off : options.unique;
    request.duplicates = options.duplicates;
    // Tidying comes last, after what the check drops too.
    if (!options.checkLinks)
        request.tidying = options.tidying;
    return request;
}

} // namespace

ConvertedInput convertInput(const SourceInput& source, const ConvertOptions& options)
{
    ConvertedInput converted;
    try {
        converted = prepareExport(source, requestFor(options));
    } catch (const ListIndexError& error) {
        // The window's own words, with what a user can do about them.
        throw ConverterError("more than " + std::to_string(LineList::MaxLines) + " lines (" + error.what() +
                             "); the other formats have no limit");
    }
    if (options.checkLinks)
        checkLinksOf(converted, options);
    return converted;
}

ConvertedInput convertMergedInputs(std::span<const SourceInput> sources, const ConvertOptions& options)
{
    ConvertedInput converted = prepareMergedExport(sources, requestFor(options));
    if (options.checkLinks)
        checkLinksOf(converted, options);
    return converted;
}
