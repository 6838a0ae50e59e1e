// The one way a bookmark source becomes an export, for the window's Export and Copy as Markdown
// and for the converter: the source's kind is recognised from its bytes (or forced), the source is
// read into the tree by the reader of its kind, the tree is cut to a folder, its duplicates
// dropped, its empty folders pruned and its folders sorted as asked, and the export's bytes are
// written as they are made. The html format is the line engine's converted file, which only a
// Netscape bookmark file has.
#pragma once

#include "BookmarkFileStream.h"
#include "BookmarkTree.h"
#include "DuplicateGroups.h"
#include "ExportFormat.h"
#include "LineList.h"
#include "LinkReport.h"
#include "SourceKind.h"
#include "SourceReading.h"
#include "TreeEdits.h"
#include "TreeTidying.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>

// Where a source's bytes come from: an open descriptor, read from its start as often as the
// service needs. A places database is read by its name, since its -wal file lies beside it, so a
// named file gives its name too; standard input has none.
struct SourceInput {
    int fd = -1;
    std::string path;
};

enum class OtherFiles { Refused, ReadAsHtml };

struct ConversionRequest {
    ExportFormat format = ExportFormat::Html;
    ExportOptions exportOptions;
    std::optional<std::string> folder; // only that folder's subtree
    // Only the first bookmark of each URL, or of each page.
    UniqueUrls unique = UniqueUrls::Off;
    bool duplicates = false;        // the groups of bookmarks of one page, not the bookmarks
    bool stats = false;             // count what the source holds
    TreeTidying tidying;            // empty folders pruned, folders sorted, after folder and unique
    std::string legacyCharset;      // for an HTML file that declares none and is not UTF-8
    std::optional<SourceKind> kind; // forced; recognised from the bytes when not given
    // What becomes of a file that is none of the kinds: refused, or read as HTML, as the window's
    // view shows any file and its commands take what it shows. Read as HTML, a file that is not
    // even HTML and gives no bookmark (a binary, a README) is refused all the same: its export
    // would be an empty success.
    OtherFiles otherFiles = OtherFiles::Refused;
    // The tree is wanted whole once prepared (to check its links), so it is never written while
    // its file is read.
    bool wholeTree = false;
};

// A source read and converted in memory, ready to be written.
struct PreparedExport {
    SourceKind kind = SourceKind::NetscapeHtml;
    // A Netscape bookmark file exported with nothing that needs its whole tree (no folder, unique,
    // duplicates, stats or tidying) is a stream: written while its file is read.
    std::variant<LineList, BookmarkTree, std::unique_ptr<BookmarkFileStream>, DuplicateGroups> content;
    ExportFormat format = ExportFormat::Html;
    ExportOptions exportOptions;
    std::optional<BookmarkStats> stats;
    // What the source's reader left out, as the browser's own export leaves it out (other roots,
    // place: queries).
    std::size_t leftOut = 0;
    // html: the line of a Ctrl-Z that ended the file early, 0 when all of it was converted.
    std::size_t ctrlZCutLine = 0;
    // When the links were checked: what exportOptions.links points to, and the counts for --stats.
    std::unique_ptr<const LinkReport> linkReport;
    std::optional<std::string> linkStats;
    // Merged sources, with stats: each source's kind, counts and what its reader left out.
    struct SourceSummary {
        SourceKind kind = SourceKind::NetscapeHtml;
        BookmarkStats stats;
        std::size_t leftOut = 0;
    };
    std::vector<SourceSummary> sources;
};

// A merged source that could not be read: which one, the reason nested (std::rethrow_if_nested).
class MergedSourceFailed : public std::runtime_error
{
public:
    explicit MergedSourceFailed(std::size_t source)
        : std::runtime_error("source " + std::to_string(source) + " failed"), source_(source)
    {
    }
    std::size_t source() const { return source_; }

private:
    std::size_t source_;
};

// The source's kind: the forced one, else the one its first bytes show. Throws ConversionRefused
// with NotABookmarkFileMessage for a file that is none of the kinds when they are refused, and
// InOutError when it cannot be read.
SourceKind sourceKindOf(const SourceInput& source, std::optional<SourceKind> forced = std::nullopt,
                        OtherFiles otherFiles = OtherFiles::Refused);

// The tree of a source of that kind. Throws SourceReadError for a source its reader cannot read,
// InOutError when it cannot be read at all.
// htmlOptions: how a Netscape bookmark file is read (its favicons kept or skipped).
SourceReading readSource(const SourceInput& source, SourceKind kind, std::string_view legacyCharset = {},
                         HtmlTokenizerOptions htmlOptions = {});

// Reads and converts the source as asked. Throws what sourceKindOf and readSource throw,
// ConversionRefused for html from a source of another kind and for a folder the source does not
// have, and the engine's ListIndexError for html past the window's line limit.
PreparedExport prepareExport(const SourceInput& source, const ConversionRequest& request);

// Reads every source, as prepareExport reads one, and merges them into one tree (TreeMerge), which
// the request then applies to as a whole; stats counts each source and the merged tree. A source
// that fails throws MergedSourceFailed with what it threw nested, and nothing is prepared. html is
// refused: it is one file's converted lines.
PreparedExport prepareMergedExport(std::span<const SourceInput> sources, const ConversionRequest& request);

// Writes the export to a descriptor as it is made; throws WriteError when it takes fewer bytes.
void writePreparedExport(const PreparedExport& prepared, int fd);
// Writes it to a file replaced atomically (html as the window's Save As writes it); throws the
// engine's CreateFileError and WriteError.
void savePreparedExport(const PreparedExport& prepared, const std::string& fileName);
