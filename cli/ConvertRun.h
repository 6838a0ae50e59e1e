// One run of orvilane-convert over its inputs, each converted on its own: a failed input is
// reported as "orvilane-convert: NAME: message", a failed output by its own name and reason, and
// the run goes on with the next input. With --merge all of them are read into one output, which
// an input that fails leaves unwritten.
#pragma once

#include "ConvertOptions.h"
#include "ConvertedInput.h"
#include "FileIdentities.h"
#include "OpenedSource.h"
#include "StreamCopy.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ConvertRun
{
public:
    explicit ConvertRun(const ConvertOptions& options);

    // The exit status: 0 when every input was converted, 1 when any failed.
    int run();

private:
    // An input opened for the service, and the file read when that is not the input itself (a
    // profile's bookmark file).
    struct OpenInput {
        SourceInput source;
        std::unique_ptr<OpenedSource> file;
        std::string readFrom;
    };

    bool convertReported(const std::string& input, const std::string& readFrom = {});
    bool mergeReported();
    void reportMerged(const ConvertedInput& converted, const std::vector<OpenInput>& opened) const;
    static void reportDuplicates(const ConvertedInput& converted);
    static std::string statsLine(const BookmarkStats& stats, std::size_t leftOut, SourceKind kind,
                                 const std::string& readFrom);
    void convertOne(const std::string& input, const std::string& readFrom);
    OpenInput openInput(const std::string& input, const std::string& readFrom);
    std::optional<std::string> outputFor(const std::string& input) const;
    void refuseToOverwrite(const std::string& output) const;
    void reportLine(const std::string& input, const std::string& line) const;
    void reportStats(const std::string& input, const ConvertedInput& converted,
                     const std::string& readFrom) const;
    static void reportCtrlZCut(const std::string& input, std::size_t line);

    const ConvertOptions& options_;
    FileIdentities inputFiles_;
    FileIdentities writtenFiles_;
    std::unique_ptr<StreamCopy> standardInput_;
};
