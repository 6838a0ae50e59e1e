#include "ConvertRun.h"

#include "CommandLine.h"
#include "ConversionErrors.h"
#include "ConvertedInput.h"
#include "ConvertedOutput.h"
#include "ConverterError.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>

namespace {

constexpr std::string_view StandardInputName = "-";

void reportFailure(const std::string& input, const std::string& message)
{
    std::cerr << ProgramName << ": " << input << ": " << message << '\n';
}

// The window takes only ordinary files, and so does the converter: a device or a FIFO named as
// an input could block for ever or never end (/dev/zero), so it is reported as no file at all.
// A folder is left to fail as reading it fails.
void refuseSpecialFile(const std::string& input)
{
    struct stat status {
    };
    if (::stat(input.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
        throw InOutError(2);
}

} // namespace

ConvertRun::ConvertRun(const ConvertOptions& options) : options_(options)
{
    for (const std::string& input : options_.inputs) {
        if (input == StandardInputName)
            inputFiles_.addDescriptor(STDIN_FILENO);
        else
            inputFiles_.add(input);
    }
}

int ConvertRun::run()
{
    bool anyFailed = false;
    for (const std::string& input : options_.inputs) {
        try {
            convertOne(input);
        } catch (const std::exception& error) {
            reportFailure(input, error.what());
            anyFailed = true;
        }
    }
    return anyFailed ? 1 : 0;
}

void ConvertRun::convertOne(const std::string& input)
{
    const std::optional<std::string> output = outputFor(input);
    if (output)
        refuseToOverwrite(*output);
    // Read whole first: an input that cannot be read or converted has written nothing anywhere.
    // The export's bytes are made as they are written, so that they are never all in memory.
    const ConvertedInput converted = convertInput(engineFileName(input), options_);
    if (output) {
        saveToFile(converted, *output);
        writtenFiles_.add(*output);
    } else {
        writeToStandardOutput(converted);
    }
    if (converted.stats)
        reportStats(input, *converted.stats);
}

std::optional<std::string> ConvertRun::outputFor(const std::string& input) const
{
    if (!options_.output || !options_.outputIsFolder)
        return options_.output;
    const std::string name = std::filesystem::path(input).stem().string();
    return (std::filesystem::path(*options_.output) /
            (name + "." + std::string(formatExtension(options_.format))))
        .string();
}

void ConvertRun::refuseToOverwrite(const std::string& output) const
{
    if (inputFiles_.contains(output))
        throw ConverterError("will not overwrite the input file " + output);
    // Two inputs of the same name in different folders would otherwise silently keep only the last.
    if (writtenFiles_.contains(output))
        throw ConverterError("will not overwrite just-created " + output);
}

std::string ConvertRun::engineFileName(const std::string& input)
{
    if (input != StandardInputName) {
        refuseSpecialFile(input);
        return input;
    }
    if (!standardInput_)
        standardInput_ = std::make_unique<StandardInputFile>();
    return standardInput_->fileName();
}

void ConvertRun::reportStats(const std::string& input, const BookmarkStats& stats) const
{
    if (options_.inputs.size() > 1)
        std::cerr << input << ": ";
    std::cerr << describeStats(stats) << '\n';
}
