#include "ConvertedOutput.h"

#include "AtomicFile.h"
#include "ConversionErrors.h"
#include "Diagnostics.h"
#include "OutputError.h"
#include "ShellQuoting.h"

#include <unistd.h>

namespace {

// Standard output is written where it is, not replaced: it may be a pipe, a terminal, or a file
// the shell opened for appending. It has no name to give, so a failure is "write error".
template <typename Write> void onStandardOutput(const Write& write)
{
    try {
        write(STDOUT_FILENO);
    } catch (const WriteError& error) {
        throw OutputError("write error: " + reasonOf(error.errorNumber()));
    }
}

} // namespace

void writeToStandardOutput(const ConvertedInput& converted)
{
    onStandardOutput([&converted](int fd) { writePreparedExport(converted, fd); });
}

void writeToStandardOutput(std::string_view text)
{
    onStandardOutput([text](int fd) { writeAll(fd, text.data(), text.size()); });
}

void saveToFile(const ConvertedInput& converted, const std::string& fileName)
{
    try {
        savePreparedExport(converted, fileName);
    } catch (const CreateFileError& error) {
        throw OutputError("cannot create " + shellQuoted(fileName, QuoteWhen::Always) + ": " +
                          reasonOf(error.errorNumber()));
    } catch (const WriteError& error) {
        throw OutputError("error writing " + shellQuoted(fileName, QuoteWhen::Always) + ": " +
                          reasonOf(error.errorNumber()));
    }
}
