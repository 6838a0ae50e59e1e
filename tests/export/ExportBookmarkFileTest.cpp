// Exporting a file: html gives the window's Save As bytes, the other formats are written from the
// tree, and a failed export throws the engine's error and leaves no file behind.
#include "ExportBookmarkFile.h"
#include "Conversion.h"
#include "ExportFiles.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

namespace fs = std::filesystem;

// Drives the failure tests below. A new format is covered only once it is added here; Netscape and
// SpreadsheetCsv are not in the list.
const ExportFormat AllFormats[] = {ExportFormat::Html, ExportFormat::Text, ExportFormat::Markdown,
                                   ExportFormat::Csv,  ExportFormat::Json, ExportFormat::Urls,
                                   ExportFormat::Xbel, ExportFormat::Org};

// Runs the line engine's two steps directly, conversion into lines and then saving them, to get
// bytes that do not pass through exportBookmarkFile. Of the options only the URL style and the
// date removal play a part.
std::string savedAsTheWindowDoes(const std::string& input, const ExportOptions& options,
                                 const std::string& output)
{
    LineList lines;
    ConvertBookmarkFile(input, options.urlStyle, options.removeDates, lines);
    SaveConvertedLines(lines, output);
    return readFile(output);
}

TEST(ExportBookmarkFile, htmlIsTheWindowsSaveAsByteForByte)
{
    TempDir dir;
    writeFile(dir.file("small.html"), SmallFile);
    std::vector<fs::path> inputs = fixtureFiles();
    // fixtureFiles gives an empty list when its folder is missing; the small file ensures that at
    // least one input is compared.
    inputs.insert(inputs.begin(), dir.file("small.html"));
    for (const fs::path& input : inputs) {
        for (const UrlStyle style : {UrlStyle::Dash, UrlStyle::Paren}) {
            for (const bool removeDates : {false, true}) {
                const ExportOptions options{style, removeDates, false};
                // The same output path is used for each input and setting, so an export must fully
                // replace the file that the one before it left.
                exportBookmarkFile(input.string(), ExportFormat::Html, options, dir.file("exported.html"));
                EXPECT_EQ(readFile(dir.file("exported.html")),
                          savedAsTheWindowDoes(input.string(), options, dir.file("saved.html")))
                    << input.filename() << ", style " << static_cast<int>(style) << ", dates removed "
                    << removeDates;
            }
        }
    }
}

TEST(ExportBookmarkFile, aFailedExportThrowsTheEnginesErrorAndLeavesNoFile)
{
    using Check = std::function<void(const std::function<void()>&)>;
    // EXPECT_THROW needs its exception type at compile time, so the table holds one function per
    // type and hands it the export to run.
    const auto throwsCreateFileError = [](const std::function<void()>& run) {
        EXPECT_THROW(run(), CreateFileError);
    };
    const auto throwsWriteError = [](const std::function<void()>& run) { EXPECT_THROW(run(), WriteError); };
    const struct {
        const char* name;
        // A function of the directory, because each case makes a new one and its path is not known
        // when the table is built.
        std::function<std::string(const TempDir&)> output;
        Check check;
    } rows[] = {
        {"error: a folder that does not exist", [](const TempDir& dir) { return dir.file("missing/out"); },
         throwsCreateFileError},
        {"error: a regular file taken as a folder",
         [](const TempDir& dir) { return dir.file("input.html/out"); }, throwsCreateFileError},
        {"error: a full device", [](const TempDir&) { return std::string("/dev/full"); }, throwsWriteError},
    };
    for (const auto& row : rows) {
        for (const ExportFormat format : AllFormats) {
            // A new directory for each format, so that a file left by one export cannot be blamed
            // on the next.
            TempDir dir;
            writeFile(dir.file("input.html"), SmallFile);
            SCOPED_TRACE(std::string(row.name) + ", " + std::string(formatName(format)));
            row.check([&] { exportBookmarkFile(dir.file("input.html"), format, {}, row.output(dir)); });
            // The listing must be the input alone, which rules out a stray temporary file as well
            // as a partial output.
            EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"input.html"});
        }
    }
}

TEST(ExportBookmarkFile, aMissingInputIsFileNotFoundAndWritesNothing)
{
    for (const ExportFormat format : AllFormats) {
        TempDir dir;
        // A try block instead of EXPECT_THROW, because the error's code and message are checked
        // too.
        try {
            exportBookmarkFile(dir.file("missing.html"), format, {}, dir.file("out"));
            ADD_FAILURE() << formatName(format) << ": no error";
        } catch (const InOutError& error) {
            EXPECT_EQ(error.code(), 2) << formatName(format);
            EXPECT_STREQ(error.what(), InOutError::messageFor(2).c_str());
        }
        // Holds for every listed format: a failed read must not leave even an empty output behind.
        EXPECT_TRUE(filesIn(dir.path()).empty()) << formatName(format);
    }
}

} // namespace
