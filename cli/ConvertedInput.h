// One input read and converted in memory by the conversion service, ready to be written: the line
// engine's converted lines for html, the tree the export is written from for the other formats
// (its bytes are made as they are written), and the input's counts when --stats asks.
#pragma once

#include "ConversionService.h"
#include "ConvertOptions.h"

using ConvertedInput = PreparedExport;

// Converts the source as the options say; throws what prepareExport throws, with html past the
// window's line limit as a ConverterError that says what a user can do about it.
ConvertedInput convertInput(const SourceInput& source, const ConvertOptions& options);
