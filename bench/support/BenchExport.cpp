/*
 * Makes a unique temporary folder, writes the export there, and removes both on destruction.
 */
#include "BenchExport.h"

#include "BrowserExport.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

BenchExport::BenchExport()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "orvilane-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::fprintf(stderr, "cannot make a folder for the benchmark's export\n");
        std::exit(1);
    }
    folder_ = pattern;
    path_ = beside("bookmarks.html");
    bytes_ = writeBrowserExport(path_);
}

BenchExport::~BenchExport()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}
