// Fuzzes the CSV reader of the services' exports, as each service's layout: a tree or a
// SourceReadError, never a crash. Where no quote can change a field, every bookmark's URL is
// found in the input.
#include "FuzzSourceChecks.h"
#include "ServiceCsvReader.h"
#include "SourceReadError.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const SourceKind kind :
         {SourceKind::RaindropCsv, SourceKind::PocketCsv, SourceKind::InstapaperCsv}) {
        try {
            checkSourceTree(readServiceCsv(bytes, kind), bytes, !hasAny(bytes, "\""));
        } catch (const SourceReadError&) {
        }
    }
    csvSourceKindOfHeader(bytes);
    return 0;
}
