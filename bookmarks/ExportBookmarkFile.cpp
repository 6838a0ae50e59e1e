/*
 * Turns one named file into a saved export in two steps, prepare then save.
 */
#include "ExportBookmarkFile.h"

#include "ConversionService.h"
#include "OpenedSource.h"

void exportBookmarkFile(const std::string& inputFile, ExportFormat format, const ExportOptions& options,
                        const std::string& outputFile)
{
    // Lives until the save returns, as a Netscape file may be read while its export is written.
    const OpenedSource opened(inputFile);
    ConversionRequest request;
    request.format = format;
    request.exportOptions = options;
    request.otherFiles = OtherFiles::ReadAsHtml;
    savePreparedExport(prepareExport(opened.source(), request), outputFile);
}
