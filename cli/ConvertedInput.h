// One input read and converted in memory by the conversion service, ready to be written: the line
// engine's converted lines for html, the tree the export is written from for the other formats
// (its bytes are made as they are written, and an export that needs nothing of the whole tree is
// written while its file is read), and the input's counts when --stats asks.
#pragma once

#include "ConversionService.h"
#include "ConvertOptions.h"

#include <span>

using ConvertedInput = PreparedExport;

// Converts the source as the options say, its links checked with --check-links; throws what
// prepareExport throws, with html past the window's line limit as a ConverterError that says what
// a user can do about it, and ConverterError for a link check that was interrupted.
ConvertedInput convertInput(const SourceInput& source, const ConvertOptions& options);

// Every source merged into one tree (prepareMergedExport) and converted as the options say; throws
// what prepareMergedExport throws, and ConverterError for a link check that was interrupted.
ConvertedInput convertMergedInputs(std::span<const SourceInput> sources, const ConvertOptions& options);
