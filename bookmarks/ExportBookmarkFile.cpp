#include "ExportBookmarkFile.h"

#include "AtomicFile.h"
#include "BookmarkReader.h"
#include "Conversion.h"
#include "ExportWriters.h"

void exportBookmarkFile(const std::string& inputFile, ExportFormat format, const ExportOptions& options,
                        const std::string& outputFile)
{
    if (format == ExportFormat::Html) {
        // Exactly what the window's Save As writes, limit and errors included.
        LineList lines;
        ConvertBookmarkFile(inputFile, options.urlStyle, options.removeDates, lines);
        SaveConvertedLines(lines, outputFile);
        return;
    }
    const BookmarkTree tree = readBookmarkFile(inputFile);
    saveAtomically(outputFile, [&](int fd) { writeExport(tree, format, options, fd); });
}
