// The benchmarks' export (see BrowserExport.h) in a temporary folder of its own, which goes with it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

class BenchExport
{
public:
    // Exits the benchmark with a message when the folder or the file cannot be made.
    BenchExport();
    ~BenchExport();
    BenchExport(const BenchExport&) = delete;
    BenchExport& operator=(const BenchExport&) = delete;

    const std::string& path() const { return path_; }
    std::size_t bytes() const { return bytes_; }
    // A file of that name beside the export, for what a benchmark writes.
    std::string beside(const char* name) const { return (folder_ / name).string(); }

private:
    std::filesystem::path folder_;
    std::string path_;
    std::size_t bytes_ = 0;
};
