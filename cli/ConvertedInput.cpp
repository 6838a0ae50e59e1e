#include "ConvertedInput.h"

#include "ConversionErrors.h"
#include "ConverterError.h"

ConvertedInput convertInput(const SourceInput& source, const ConvertOptions& options)
{
    ConversionRequest request;
    request.format = options.format;
    request.exportOptions = options.exportOptions;
    request.folder = options.folder;
    request.unique = options.unique;
    request.stats = options.stats;
    request.legacyCharset = options.fromCharset;
    request.kind = options.kind;
    try {
        return prepareExport(source, request);
    } catch (const ListIndexError& error) {
        // The window's own words, with what a user can do about them.
        throw ConverterError("more than " + std::to_string(LineList::MaxLines) + " lines (" + error.what() +
                             "); the other formats have no limit");
    }
}
