// A bookmark source opened by its name for the conversion service, closed when it goes.
#pragma once

#include "ConversionService.h"
#include "InputFile.h"

#include <string>

class OpenedSource
{
public:
    // Throws the engine's InOutError, with the system's reason, when the file cannot be opened.
    explicit OpenedSource(const std::string& fileName)
        : file_(fileName), source_{file_.descriptor(), fileName}
    {
    }

    const SourceInput& source() const { return source_; }

private:
    InputFile file_;
    SourceInput source_;
};
