#include "ConvertRun.h"

#include "BrowserProfiles.h"
#include "CommandLine.h"
#include "ConversionErrors.h"
#include "ConvertedInput.h"
#include "ConvertedOutput.h"
#include "ConverterError.h"
#include "Diagnostics.h"
#include "OutputError.h"
#include "ShellQuoting.h"
#include "SourceReadError.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>

namespace {

void reportFailure(const std::string& input, const std::string& message)
{
    printDiagnostic(inputInMessages(input) + ": " + message);
}

// The system's reason when it gave one; the engine's own message otherwise.
std::string messageOf(const InOutError& error)
{
    return error.errorNumber() != 0 ? reasonOf(error.errorNumber()) : error.what();
}

// What went wrong, said from inside a catch block: the system's reason or the message.
std::string currentFailure()
{
    try {
        throw;
    } catch (const InOutError& error) {
        return messageOf(error);
    } catch (const std::exception& error) {
        return error.what();
    }
}

// The window takes only ordinary files, and so does the converter: a device or a FIFO named as
// an input could block for ever or never end (/dev/zero). A folder is left to fail as reading it
// fails, with the system's reason.
void refuseSpecialFile(const std::string& input)
{
    struct stat status {
    };
    if (::stat(input.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
        throw ConverterError("not a regular file");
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
    if (options_.profile) {
        std::string file;
        try {
            const BrowserProfile profile = resolveBrowserProfile(
                *options_.profile, findBrowserProfiles(currentProfileEnvironment()).profiles);
            file = profile.bookmarks->file.string();
        } catch (const ProfileError& error) {
            printDiagnostic(error.what());
            return 1;
        }
        return convertReported(file, file) ? 0 : 1;
    }
    if (options_.merge)
        return mergeReported() ? 0 : 1;
    bool anyFailed = false;
    for (const std::string& input : options_.inputs)
        anyFailed |= !convertReported(input);
    return anyFailed ? 1 : 0;
}

// Converts one input; false, with what was wrong said, when it failed.
bool ConvertRun::convertReported(const std::string& input, const std::string& readFrom)
{
    try {
        convertOne(input, readFrom);
        return true;
    } catch (const OutputError& error) {
        printDiagnostic(error.what());
    } catch (const std::exception&) {
        reportFailure(input, currentFailure());
    }
    return false;
}

// Merges every input into one output; false, with what was wrong said, when any input or the
// output failed. Every input is read before anything is written: a half merge is no merge.
bool ConvertRun::mergeReported()
{
    std::vector<OpenInput> opened;
    std::vector<SourceInput> sources;
    for (const std::string& input : options_.inputs) {
        try {
            opened.push_back(openInput(input, {}));
            sources.push_back(opened.back().source);
        } catch (const std::exception&) {
            reportFailure(input, currentFailure());
            return false;
        }
    }
    try {
        if (options_.output)
            refuseToOverwrite(*options_.output);
        const ConvertedInput converted = convertMergedInputs(sources, options_);
        if (options_.output)
            saveToFile(converted, *options_.output);
        else
            writeToStandardOutput(converted);
        reportMerged(converted, opened);
        return true;
    } catch (const MergedSourceFailed& failed) {
        try {
            std::rethrow_if_nested(failed);
        } catch (const std::exception&) {
            reportFailure(options_.inputs.at(failed.source()), currentFailure());
        }
    } catch (const std::exception&) {
        printDiagnostic(currentFailure());
    }
    return false;
}

void ConvertRun::reportMerged(const ConvertedInput& converted, const std::vector<OpenInput>& opened) const
{
    for (std::size_t i = 0; i < converted.sources.size(); ++i) {
        const PreparedExport::SourceSummary& source = converted.sources[i];
        std::cerr << inputInMessages(options_.inputs[i]) << ": "
                  << statsLine(source.stats, source.leftOut, source.kind, opened[i].readFrom) << '\n';
    }
    if (converted.stats)
        std::cerr << "merged: " << describeStats(*converted.stats) << '\n';
    if (converted.linkStats)
        std::cerr << "merged: " << *converted.linkStats << '\n';
    reportDuplicates(converted);
}

void ConvertRun::reportDuplicates(const ConvertedInput& converted)
{
    if (const auto* groups = std::get_if<DuplicateGroups>(&converted.content))
        std::cerr << groups->size() << " pages bookmarked more than once, " << duplicateBookmarkCount(*groups)
                  << " bookmarks\n";
}

void ConvertRun::convertOne(const std::string& input, const std::string& readFrom)
{
    const std::optional<std::string> output = outputFor(input);
    // Opened first, so that a profile's bookmark file is known as an input before -o is checked.
    const OpenInput opened = openInput(input, readFrom);
    if (output)
        refuseToOverwrite(*output);
    // Checked first, and read whole unless its export is written as it is read: an input that is
    // no bookmark file, or whose --folder is missing, has written nothing anywhere. The export's
    // bytes are made as they are written, so that they are never all in memory; a file that fails
    // to read part way leaves a file named by -o untouched, standard output what came before.
    const ConvertedInput converted = [&] {
        try {
            return convertInput(opened.source, options_);
        } catch (const SourceReadError& error) {
            // A profile's file is not the name given: the message says which file it was.
            if (opened.readFrom.empty())
                throw;
            throw SourceReadError(opened.readFrom + ": " + error.what());
        }
    }();
    if (output) {
        saveToFile(converted, *output);
        writtenFiles_.add(*output);
    } else {
        writeToStandardOutput(converted);
    }
    if (converted.ctrlZCutLine != 0)
        reportCtrlZCut(input, converted.ctrlZCutLine);
    if (converted.stats)
        reportStats(input, converted, opened.readFrom);
    if (converted.linkStats)
        reportLine(input, *converted.linkStats);
    reportDuplicates(converted);
}

ConvertRun::OpenInput ConvertRun::openInput(const std::string& input, const std::string& readFrom)
{
    OpenInput opened;
    opened.readFrom = readFrom;
    if (input == StandardInputName) {
        if (!standardInput_)
            standardInput_ = std::make_unique<StreamCopy>(STDIN_FILENO);
        opened.source.fd = standardInput_->descriptor();
        return opened;
    }
    refuseSpecialFile(input);
    std::string file = input;
    // A browser profile's folder given as the input is read as that profile.
    if (std::error_code ignored; std::filesystem::is_directory(input, ignored)) {
        if (const std::optional<ProfileBookmarks> bookmarks = bookmarksInProfileFolder(input)) {
            file = bookmarks->file.string();
            opened.readFrom = file;
        }
    }
    opened.file = std::make_unique<OpenedSource>(file);
    opened.source = opened.file->source();
    // A profile's file is never overwritten, however -o names it.
    if (!opened.readFrom.empty())
        inputFiles_.add(opened.readFrom);
    return opened;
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
    const std::string quoted = shellQuoted(output, QuoteWhen::Always);
    if (inputFiles_.contains(output))
        throw ConverterError("will not overwrite the input file " + quoted);
    // Two inputs of the same name in different folders would otherwise silently keep only the last.
    if (writtenFiles_.contains(output))
        throw ConverterError("will not overwrite just-created " + quoted);
}

void ConvertRun::reportCtrlZCut(const std::string& input, std::size_t line)
{
    // A warning, not a failure: the html is what the window shows and saves for the same file.
    printDiagnostic(inputInMessages(input) + ": line " + std::to_string(line) +
                    ": the file ends at a Ctrl-Z byte; the rest is not converted");
}

void ConvertRun::reportLine(const std::string& input, const std::string& line) const
{
    if (options_.inputs.size() > 1)
        std::cerr << inputInMessages(input) << ": ";
    std::cerr << line << '\n';
}

std::string ConvertRun::statsLine(const BookmarkStats& stats, std::size_t leftOut, SourceKind kind,
                                  const std::string& readFrom)
{
    std::string line = describeStats(stats);
    if (leftOut != 0)
        line += ", " + std::to_string(leftOut) + " left out as the browser's own export leaves them";
    // What was read, where that is not a Netscape bookmark file named on the command line.
    if (kind != SourceKind::NetscapeHtml || !readFrom.empty()) {
        line += " (" + std::string(sourceKindName(kind));
        if (!readFrom.empty())
            line += " read from " + inputInMessages(readFrom);
        line += ')';
    }
    return line;
}

void ConvertRun::reportStats(const std::string& input, const ConvertedInput& converted,
                             const std::string& readFrom) const
{
    reportLine(input, statsLine(*converted.stats, converted.leftOut, converted.kind, readFrom));
}
