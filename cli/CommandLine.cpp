/*
 * Turns argv into a CommandLine and builds the texts printed for help, version and usage errors.
 * parseCommandLine runs getopt_long, hands each setting to takeOption, which passes the link
 * check's on to takeLinkCheckOption, and then has conflictIn judge the finished ConvertOptions as
 * a whole. Problems travel up as strings, empty meaning none, and the first one found ends parsing
 * as a UsageError. Small name tables serve the lookup of option values and the lists in error
 * messages alike. Several steps after the option loop fill in values that conflictIn relies on, so
 * their order matters.
 */
#include "CommandLine.h"

#include "DuplicatesWriter.h"
#include "LineList.h"
#include "OrvilaneVersion.h"
#include "ShellQuoting.h"
#include "SortOrder.h"
#include "TextDecoder.h"
#include "UrlNormalizer.h"

#include <getopt.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <utility>

namespace {

// One word --style accepts and the value it sets. The name is a view, so it has to refer to text
// that outlives the table, as the literals below do.
struct StyleName {
    std::string_view name;
    UrlStyle urlStyle;
};
// takeOption searches this table and styleList prints it, so a new row is at once accepted and
// named in the error message. The --style lines in helpText are written by hand and need the same
// change.
constexpr std::array StyleNames = {StyleName{"dash", UrlStyle::Dash}, StyleName{"paren", UrlStyle::Paren}};

// One rule word of --unique and the value it sets.
struct UniqueName {
    std::string_view name;
    UniqueUrls unique;
};
// The first row is what a bare --unique means, so the order of the rows is part of the behaviour.
// As with the styles, the words in helpText are written separately.
constexpr std::array UniqueNames = {UniqueName{"exact", UniqueUrls::Exact},
                                    UniqueName{"same-page", UniqueUrls::SamePage}};

// Long options without a short form get values beyond any character.
enum LongOnly {
    FolderOption = 256,
    UniqueOption,
    BomOption,
    SpreadsheetOption,
    StatsOption,
    VersionOption,
    FromCharsetOption,
    // The link check's.
    CheckLinksOption,
    PerHostOption,
    ConnectionsOption,
    TimeoutOption,
    UserAgentOption,
    DropDeadOption,
    UpdateMovedOption,
    FromOption,
    ProfileOption,
    ListProfilesOption,
    PruneEmptyOption,
    SortOption,
    MergeOption,
    DuplicatesOption,
};

// With a null flag pointer getopt_long returns the last column, so --format and -f both arrive as
// 'f' and share one case. It also accepts unambiguous abbreviations: --sty means --style, while
// --st could be --style or --stats and is refused, so a new name can make an abbreviation that
// used to work ambiguous. The row of nulls marks the end of the table and must stay last.
const option LongOptions[] = {
    {"format", required_argument, nullptr, 'f'},
    {"style", required_argument, nullptr, 's'},
    {"remove-dates", no_argument, nullptr, 'd'},
    {"output", required_argument, nullptr, 'o'},
    {"folder", required_argument, nullptr, FolderOption},
    {"unique", optional_argument, nullptr, UniqueOption},
    {"merge", no_argument, nullptr, MergeOption},
    {"duplicates", no_argument, nullptr, DuplicatesOption},
    {"bom", no_argument, nullptr, BomOption},
    {"spreadsheet", no_argument, nullptr, SpreadsheetOption},
    {"stats", no_argument, nullptr, StatsOption},
    {"prune-empty", no_argument, nullptr, PruneEmptyOption},
    {"sort", required_argument, nullptr, SortOption},
    {"from-charset", required_argument, nullptr, FromCharsetOption},
    {"from", required_argument, nullptr, FromOption},
    {"profile", required_argument, nullptr, ProfileOption},
    {"list-profiles", no_argument, nullptr, ListProfilesOption},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, VersionOption},
    {"check-links", no_argument, nullptr, CheckLinksOption},
    {"per-host", required_argument, nullptr, PerHostOption},
    {"connections", required_argument, nullptr, ConnectionsOption},
    {"timeout", required_argument, nullptr, TimeoutOption},
    {"user-agent", required_argument, nullptr, UserAgentOption},
    {"drop-dead", no_argument, nullptr, DropDeadOption},
    {"update-moved", no_argument, nullptr, UpdateMovedOption},
    {nullptr, 0, nullptr, 0},
};

// "a, b or c", each name as name() gives it.
template <typename Items, typename Name> std::string listOf(const Items& items, const Name& name)
{
    std::string list;
    const std::size_t count = std::size(items);
    std::size_t i = 0;
    for (const auto& item : items) {
        // With three items, the second (i = 1) gets ", " because 1 + 1 is not 3, and the third (i
        // = 2) gets " or " because 2 + 1 is 3. Two items are joined by " or " alone, one stands by
        // itself, and an empty range gives an empty string.
        if (i > 0)
            list += i + 1 == count ? " or " : ", ";
        list += name(item);
        ++i;
    }
    return list;
}

// Serves both --help and the error for a bad --format, so "(default)" shows in both. The mark is
// tied to Html here and has to follow the initial value of ConvertOptions::format if that changes.
std::string formatList()
{
    return listOf(formatNames(), [](std::string_view name) {
        return std::string(name) + (name == formatName(ExportFormat::Html) ? " (default)" : "");
    });
}

// The words for --from, taken from the same source-kind names that its error message and the help
// show.
std::string kindList()
{
    return listOf(namedSourceKinds(), [](SourceKind kind) { return std::string(sourceKindName(kind)); });
}

std::string sortKeyList()
{
    return listOf(sortKeyNames(), [](std::string_view name) { return std::string(name); });
}

std::string styleList()
{
    return listOf(StyleNames, [](const StyleName& style) { return std::string(style.name); });
}

// Builds the rule lines of the help text from UrlNormalizer's own table, so that the help follows
// the rules when they change. Each line ends with its own line break.
std::string samePageRules()
{
    constexpr std::size_t NameWidth = 12; // as the --check-links statuses are laid out
    std::string rules;
    for (const UrlNormalizer::Rule& rule : UrlNormalizer::rules()) {
        std::string name(rule.name);
        // Pads a short name with spaces, but would also cut one longer than NameWidth, so a longer
        // rule name needs a greater width.
        name.resize(NameWidth, ' ');
        rules += "  " + name + std::string(rule.text) + "\n";
    }
    return rules;
}

std::string uniqueList()
{
    return listOf(UniqueNames, [](const UniqueName& unique) { return std::string(unique.name); });
}

// An option's description made of words from a table, wrapped as the rest of --help is: lines of
// at most 80 columns, the later ones indented under the first.
std::string wrappedDescription(std::string_view text)
{
    constexpr std::size_t Width = 80;
    constexpr std::string_view Continued = "\n                            ";
    std::string wrapped;
    // The text before each call in helpText must end at this column, as "  -f, --format=FORMAT
    // " does; otherwise the first line wraps too early or too late.
    std::size_t column = 26; // where the description starts on the option's line
    std::size_t start = 0;
    while (start < text.size()) {
        // For the last word find gives npos, which min turns into the end of the text; start then
        // becomes size + 1 and the loop ends.
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string_view word = text.substr(start, end - start);
        // The 1 is the space before the word. At column 74 a word of five letters ends at 74 + 1 +
        // 5 = 80 and stays; one of six gives 81 and goes to the next line. A word is never split,
        // so one longer than a whole line would run past the width.
        if (column + 1 + word.size() > Width) {
            wrapped += Continued;
            // The line break at the start of Continued takes up no column, hence the minus one.
            column = Continued.size() - 1;
        } else if (!wrapped.empty()) {
            wrapped += ' ';
            ++column;
        }
        wrapped += word;
        column += word.size();
        start = end + 1;
    }
    return wrapped;
}

// Starts from a fresh CommandLine, so the options read before the problem was met are dropped. An
// empty problem means that getopt has already printed its own message.
CommandLine usageError(std::string problem)
{
    CommandLine commandLine;
    commandLine.action = CommandLine::Action::UsageError;
    commandLine.usageProblem = std::move(problem);
    return commandLine;
}

// Names the option in its long form even when the short one was typed: -s x is reported for
// '--style'. Callers append what would have been valid.
std::string invalidArgument(std::string_view option, std::string_view value)
{
    return "invalid argument " + shellQuoted(value, QuoteWhen::Always) + " for '--" + std::string(option) +
           "'";
}

// stat follows symbolic links, so a link to a folder counts as one. A path that does not exist, or
// that stat fails on, gives false and is then treated as the name of a file to write.
bool isFolder(const std::string& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A whole number from 1 to most; nullopt for anything else, "8x" and "0" included.
std::optional<int> positiveNumber(const char* text, int most)
{
    const std::string_view digits(text);
    int value = 0;
    // from_chars skips no spaces and takes no plus sign, so " 8" and "+8" are refused. A number
    // too large for int sets error, "8x" leaves end before the x, and "-3" parses but falls below
    // 1.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || value < 1 || value > most)
        return std::nullopt;
    return value;
}

// The link check's options; what was wrong with the value, empty when nothing.
std::string takeLinkCheckOption(int option, const char* value, ConvertOptions& options)
{
    // Beyond these a limit is no limit, and a timeout of a day is a hang.
    constexpr int MostConnections = 1024;
    constexpr int MostSeconds = 86400;
    LinkChecker::Options& check = options.linkCheck;
    // Only the options with a required argument read value; for the others it is null. There is no
    // default case, so an option added to LongOptions but handled neither here nor in takeOption
    // would be accepted and do nothing.
    switch (option) {
    case CheckLinksOption:
        options.checkLinks = true;
        break;
    case PerHostOption:
    case ConnectionsOption: {
        const std::optional<int> number = positiveNumber(value, MostConnections);
        const char* name = option == PerHostOption ? "per-host" : "connections";
        if (!number)
            return invalidArgument(name, value) + "; a number from 1 to " + std::to_string(MostConnections);
        (option == PerHostOption ? check.perHost : check.connections) = static_cast<std::size_t>(*number);
        break;
    }
    case TimeoutOption: {
        const std::optional<int> seconds = positiveNumber(value, MostSeconds);
        if (!seconds)
            return invalidArgument("timeout", value) + "; seconds from 1 to " + std::to_string(MostSeconds);
        check.timeoutSeconds = *seconds;
        break;
    }
    case UserAgentOption:
        check.userAgent = value;
        break;
    case DropDeadOption:
        options.dropDead = true;
        break;
    case UpdateMovedOption:
        options.updateMoved = true;
        break;
    }
    return {};
}

// Tells whether link check options were used by comparing values with the defaults, not by
// recording what was given. An option that merely repeats its default therefore raises no
// objection without --check-links.
std::string linkCheckConflictIn(const ConvertOptions& options)
{
    // Html is the format when no -f is given, so --check-links alone ends here; it needs another
    // format named. The same holds for the other html conflicts below, save that --duplicates
    // changes the format first.
    if (options.checkLinks && options.format == ExportFormat::Html)
        return "--check-links works on the bookmarks' structure and does not apply to html";
    const LinkChecker::Options defaults;
    // The user agent is compared with defaultUserAgent() because parseCommandLine stores that text
    // before reading any option. The two must agree, or a plain run without --check-links would be
    // refused as if --user-agent had been given.
    const bool linkCheckOptions = options.dropDead || options.updateMoved ||
                                  options.linkCheck.perHost != defaults.perHost ||
                                  options.linkCheck.connections != defaults.connections ||
                                  options.linkCheck.timeoutSeconds != defaults.timeoutSeconds ||
                                  options.linkCheck.userAgent != defaultUserAgent();
    if (linkCheckOptions && !options.checkLinks)
        return "--drop-dead, --update-moved, --per-host, --connections, --timeout and --user-agent need "
               "--check-links";
    return {};
}

// What --merge and --duplicates cannot mean with the other options.
std::string mergeConflictIn(const ConvertOptions& options)
{
    if (options.merge && options.format == ExportFormat::Html)
        return "--merge works on the bookmarks' structure and does not apply to html";
    // Reading *options.output relies on outputIsFolder being true only when -o was given, which is
    // how parseCommandLine sets it.
    if (options.merge && options.outputIsFolder)
        return "--merge writes one file, and " + shellQuoted(*options.output, QuoteWhen::Always) +
               " is a folder";
    // Standard input can be read through only once, so a second "-" could add nothing. One "-"
    // among other files is allowed.
    if (options.merge && std::count(options.inputs.begin(), options.inputs.end(), StandardInputName) > 1)
        return "--merge reads standard input once";
    // The checks above are about --merge and those below about --duplicates. The two options may
    // be combined, and then both sets apply.
    if (!options.duplicates)
        return {};
    // Without -f the format is already Text by now, so this concerns a format the user named.
    if (!duplicatesFormat(options.format))
        return "--duplicates is written as text, csv or json";
    if (options.unique != UniqueUrls::Off || options.checkLinks)
        return "--duplicates reports the bookmarks and takes no --unique or --check-links";
    return {};
}

// What the options cannot mean together, once all of them are read.
std::string conflictIn(const ConvertOptions& options)
{
    // Conflicts are reported one at a time, and the order of the checks decides which. Some later
    // checks depend on earlier ones having returned, so moving them takes care.
    if (std::string conflict = linkCheckConflictIn(options); !conflict.empty())
        return conflict;
    if (options.format == ExportFormat::Html && options.kind && *options.kind != SourceKind::NetscapeHtml)
        return "html is made from Netscape bookmark HTML only, not from --from=" +
               std::string(sourceKindName(*options.kind)) + "; choose another --format";
    // Works because parseCommandLine does not add "-" to the inputs when a profile is given; if it
    // did, every --profile would be refused here.
    if (options.profile && !options.inputs.empty())
        return "--profile reads the profile's bookmarks and takes no FILE";
    if (std::string conflict = mergeConflictIn(options); !conflict.empty())
        return conflict;
    if (options.format == ExportFormat::Html && (options.folder || options.unique != UniqueUrls::Off))
        return "--folder and --unique work on the bookmarks' structure and do not apply to html";
    if (options.format == ExportFormat::Html && options.tidying.any())
        return "--prune-empty and --sort work on the bookmarks' structure and do not apply to html";
    // This check and the next expect Csv itself. They have to run before parseCommandLine replaces
    // the format with SpreadsheetCsv, or --spreadsheet would be refused on its own account.
    if (options.exportOptions.bom && options.format != ExportFormat::Csv)
        return "--bom applies to csv only";
    if (options.spreadsheet && options.format != ExportFormat::Csv)
        return "--spreadsheet applies to csv only";
    // Must come before the next check, which reads *options.output without testing it. --merge is
    // exempt from both, as it writes a single output.
    if (options.inputs.size() > 1 && !options.output && !options.merge)
        return "several inputs need -o FOLDER";
    if (options.inputs.size() > 1 && !options.outputIsFolder && !options.merge)
        return "several inputs need -o FOLDER, and " + shellQuoted(*options.output, QuoteWhen::Always) +
               " is not a folder";
    // Also reached when no FILE was given, since the inputs are then just "-": piping into -o
    // converted, with converted a folder, is refused because there is no NAME to build NAME.EXT
    // from. With --profile the list is empty and the loop passes.
    if (options.outputIsFolder) {
        for (const std::string& input : options.inputs) {
            if (input == StandardInputName)
                return "standard input has no name to write in the folder " +
                       shellQuoted(*options.output, QuoteWhen::Always);
        }
    }
    return {};
}

// Takes one option that sets something; returns what was wrong with its value, empty when nothing.
std::string takeOption(int option, const char* value, ConvertOptions& options)
{
    // Each case overwrites what an earlier use of the same option set, so of -f csv -f json the
    // last wins. value is null for options without an argument.
    switch (option) {
    case 'f': {
        const std::optional<ExportFormat> format = formatFromName(value);
        if (!format)
            return invalidArgument("format", value) + "; formats: " + formatList();
        options.format = *format;
        break;
    }
    case 's': {
        // The comparison is exact, so "Dash" is not "dash". An unknown word returns before style
        // is dereferenced, which would not be valid at end().
        const auto style = std::find_if(StyleNames.begin(), StyleNames.end(),
                                        [value](const StyleName& s) { return s.name == value; });
        if (style == StyleNames.end())
            return invalidArgument("style", value) + "; styles: " + styleList();
        options.exportOptions.urlStyle = style->urlStyle;
        break;
    }
    case 'd':
        options.exportOptions.removeDates = true;
        break;
    case 'o':
        options.output = value;
        break;
    case FolderOption:
        options.folder = value;
        break;
    case UniqueOption: {
        // value is null for a bare --unique, which then means "exact". getopt takes an optional
        // argument only when joined by '=': in "--unique same-page" the second word becomes a
        // FILE.
        const std::string_view rule = value ? value : UniqueNames.front().name;
        const auto unique = std::find_if(UniqueNames.begin(), UniqueNames.end(),
                                         [rule](const UniqueName& u) { return u.name == rule; });
        if (unique == UniqueNames.end())
            return invalidArgument("unique", rule) + "; rules: " + uniqueList();
        options.unique = unique->unique;
        break;
    }
    case MergeOption:
        options.merge = true;
        break;
    case DuplicatesOption:
        options.duplicates = true;
        break;
    case BomOption:
        options.exportOptions.bom = true;
        break;
    case SpreadsheetOption:
        options.spreadsheet = true;
        break;
    case StatsOption:
        options.stats = true;
        break;
    case FromCharsetOption:
        // Checked while parsing, so that an unknown label stops the run as a usage error before
        // any input is opened.
        if (!isKnownCharset(value))
            return invalidArgument("from-charset", value) + "; a charset such as GBK, Shift_JIS or KOI8-R";
        options.fromCharset = value;
        break;
    case FromOption: {
        const std::optional<SourceKind> kind = sourceKindNamed(value);
        if (!kind)
            return invalidArgument("from", value) + "; kinds: " + kindList();
        options.kind = *kind;
        break;
    }
    case ProfileOption:
        options.profile = value;
        break;
    case PruneEmptyOption:
        options.tidying.pruneEmpty = true;
        break;
    case SortOption:
        // The result is stored before it is tested. On failure sort is left empty, but the caller
        // drops these options along with the error.
        options.tidying.sort = sortOrderNamed(value);
        if (!options.tidying.sort)
            return invalidArgument("sort", value) + "; keys: " + sortKeyList() +
                   ", each may be followed by ," + std::string(FoldersFirstName);
        break;
    default:
        // What is no case here belongs to the link check, including its flags without a value.
        return takeLinkCheckOption(option, value, options);
    }
    return {};
}

} // namespace

CommandLine parseCommandLine(int argc, char* argv[])
{
    // getopt reports what was wrong under argv[0]; the program goes by its own name however it is
    // started.
    std::string name(ProgramName);
    // getopt_long may reorder the array it is given, moving options ahead of the files, so it gets
    // a copy and the caller's argv keeps its order. The null added at the end stands for
    // argv[argc], which getopt expects. name has to live as long as the loop, since the first
    // element points into it.
    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(nullptr);
    arguments[0] = name.data();

    CommandLine commandLine;
    ConvertOptions& options = commandLine.options;
    // Has to be set before the options are read, so that --user-agent can replace it and
    // linkCheckConflictIn can recognise the default.
    options.linkCheck.userAgent = defaultUserAgent();
    // optind is a global that getopt advances, so without this reset a second call in one process
    // would start where the last one stopped. opterr makes getopt print its own messages, which
    // the empty usage error below counts on.
    optind = 1;
    opterr = 1;
    bool formatGiven = false;
    int option;
    while ((option = getopt_long(argc, arguments.data(), "f:s:do:h", LongOptions, nullptr)) != -1) {
        // Returns at once, so later options are neither read nor checked: --help -f nope shows the
        // help, while -f nope --help is a usage error. The inputs are left empty.
        if (option == 'h' || option == VersionOption || option == ListProfilesOption) {
            commandLine.action = option == 'h'             ? CommandLine::Action::Help
                                 : option == VersionOption ? CommandLine::Action::Version
                                                           : CommandLine::Action::ListProfiles;
            return commandLine;
        }
        if (option == '?' || option == ':') // getopt has said what was wrong
            return usageError({});
        if (std::string problem = takeOption(option, optarg, options); !problem.empty())
            return usageError(std::move(problem));
        formatGiven |= option == 'f';
    }
    // Must precede conflictIn: with the initial Html still in place, --duplicates --folder=News
    // would be refused as an html conversion. An explicit -f is kept, whatever it names, and
    // judged there.
    if (options.duplicates && !formatGiven) // a report, not a conversion: text unless asked
        options.format = ExportFormat::Text;
    // After the loop the FILE arguments stand from optind on. The range ends at argc rather than
    // at arguments.end(), because the last element is the added null, from which no string can be
    // made.
    options.inputs.assign(arguments.begin() + optind, arguments.begin() + argc);
    // With --profile the list stays empty, so code that uses the inputs has to allow for that.
    if (options.inputs.empty() && !options.profile)
        options.inputs.emplace_back(StandardInputName);
    // Looked up once, before conflictIn, which needs it to tell a folder from a file. Several
    // inputs do not set it by themselves; without an existing folder they are refused unless
    // merged.
    options.outputIsFolder = options.output && isFolder(*options.output);
    if (std::string conflict = conflictIn(options); !conflict.empty())
        return usageError(std::move(conflict));
    // Comes after conflictIn, which accepts --spreadsheet and --bom only while the format is still
    // Csv.
    if (options.spreadsheet) {
        options.format = ExportFormat::SpreadsheetCsv;
        options.exportOptions.bom = true;
    }
    return commandLine;
}

// Joins fixed text with the parts that depend on tables and constants: formats, kinds, the line
// limit and the same-page rules. Limits and defaults written out in the text, such as the 10
// seconds of --timeout, do not follow the code and have to be changed along with it.
std::string helpText()
{
    // The raw strings carry the delimiter "help" because the text itself contains )" as in "Title
    // (URL)", which would end a plain raw string. A piece that follows a computed part starts with
    // a line break where that part has to end its line; after samePageRules, which ends its own
    // lines, the same break makes an empty line.
    std::string text =
        R"help(Usage: orvilane-convert [OPTION]... [FILE]...
Convert browser bookmark files (the HTML files browsers export their bookmarks
to) into html with each URL written into its title, or into a text, Markdown,
CSV or JSON list, a list of URLs, a bookmark file to import into a browser again
(netscape), XBEL or Org. The other formats also read bookmarks where they live:
a Chromium family Bookmarks file, Firefox's places.sqlite and its backups, XBEL,
Pinboard, Raindrop, Pocket and Instapaper exports, lists of URLs and this
program's own json, each recognised from its content; FILE may be a browser
profile's folder.

With no FILE, or when FILE is -, read standard input.

  -f, --format=FORMAT     )help" +
        wrappedDescription(formatList()) +
        R"help(
  -s, --style=STYLE       how a URL follows its title in html and text:
                            dash "Title - URL" (default), paren "Title (URL)"
  -d, --remove-dates      html: as the window does, remove everything from
                            ADD_DATE to the end of its tag: the dates and all
                            that follows them there (icons, tags) go too;
                            other formats: leave the dates out
  -o, --output=PATH       write the file PATH; with several inputs, or when PATH
                            is a folder, write NAME.EXT into that folder for
                            each input (NAME the input's name without its
                            extension, EXT the format's: html, txt, md, csv,
                            json, txt for urls, html for netscape, xbel or
                            org)
      --folder=PATH       only that folder's subtree; PATH is the titles of the
                            folders from the top joined by '/', as in the csv
                            folder column (a '/' inside a title written '\/')
      --unique[=RULE]     keep only the first bookmark of each URL (exact, the
                            default), or of each page (same-page: the rules
                            below; the bookmark kept takes the others' tags
                            and the earliest added date)
      --merge             read every FILE, of any kind, into one tree and write
                            one output (-o FILE or standard output): folders
                            of one path become one, where the first comes,
                            every toolbar folder one toolbar folder and every
                            unfiled folder one; the other options then apply
                            to the whole
      --duplicates        instead of a conversion, write the groups of
                            bookmarks of one page (same-page): each page's URL,
                            then each bookmark's folder, title and added date;
                            text (default), csv (with a group column) or json;
                            a count on standard error
      --prune-empty       leave out the folders that hold no bookmark at any
                            depth, a folder of separators only too (the
                            toolbar and unfiled folders as well: they are
                            folders like any other); after --folder and
                            --unique
      --sort=KEY[,folders-first]  sort the nodes of each folder by KEY, after
                            --prune-empty: title (the collation of the
                            locale LC_ALL, LC_COLLATE or LANG names, numbers
                            by their value), url (scheme and host without
                            case), added or visited (oldest first); nodes
                            without the key last, equal ones in file order;
                            separators stay and split a folder into sections
                            sorted apart; folders-first puts each section's
                            folders first
      --bom               csv: put a byte-order mark first
      --spreadsheet       csv: write it for spreadsheet programs: a byte-order
                            mark first (--bom), and a ' before each field that
                            starts with =, +, -, @, TAB or CR, so that none is
                            run as a formula; without it every field is exact
      --stats             write "N bookmarks in M folders, K separators,
                            D duplicate URLs" for each input to standard error
                            (of the --folder subtree, before --unique); with
                            --check-links a second line counts each status
      --from-charset=LABEL  read an input that declares no charset and is
                            not UTF-8 as LABEL (GBK, Shift_JIS, KOI8-R, ...)
                            rather than Windows-1252; html copies the bytes
                            as they are whatever the charset
      --from=KIND         )help" +
        wrappedDescription("read every input as KIND rather than the kind its content shows: " + kindList()) +
        R"help(
      --profile=PROFILE   read the bookmarks of a browser profile, named as
                            --list-profiles shows it (BROWSER/NAME, or a NAME
                            only one browser has) or by its folder
      --list-profiles     list the browser profiles found for this user, one a
                            line: browser, profile name and folder, separated
                            by tabs, and exit
      --check-links       check the link of every http and https bookmark (of
                            the --folder subtree, before --unique); csv and
                            json get the columns status, http_status,
                            final_url and checked_at, text and markdown mark
                            dead links
      --drop-dead         with --check-links, leave dead bookmarks out
      --update-moved      with --check-links, write the new URL of moved
                            bookmarks
      --per-host=N        at most N requests to one host at a time (default 2)
      --connections=N     at most N requests at a time in all (default 32)
      --timeout=SECONDS   give up on a request after SECONDS (default 10)
      --user-agent=TEXT   the User-Agent sent (default "orvilane-convert/VERSION
                            (link check)")
  -h, --help              display this help and exit
      --version           output version information and exit

Without -o the output goes to standard output. With -o each file is replaced
atomically: an input that fails leaves no output file, and an input file is
never overwritten. When two inputs would write the same NAME.EXT, the first is
converted and the later ones fail.

html is exactly what the window's Save As writes, and like the window it takes
at most )help" +
        std::to_string(LineList::MaxLines) +
        R"help( lines; the other formats have no line limit. --folder, --unique,
--prune-empty and --sort work on the bookmarks' structure and do not apply to
html.

netscape is the bookmark file browsers import, written from the bookmarks'
structure as Firefox and Chrome write theirs: the titles as they are, with no
URL put into them, and every folder, date, tag, keyword (SHORTCUTURL),
description, favicon and the toolbar and unfiled folders kept.

With several inputs, each --stats line starts with the input's name; with
--merge a last line "merged: ..." counts the merged tree. For an input that is
not a Netscape bookmark file, or a profile, the line ends with the kind read
and the file it was read from, and counts what the browser's own export leaves
out (other roots, place: queries). A merge writes nothing when any input fails.

--unique=same-page and --duplicates take two URLs for one page when they are
one text after these rules:
)help" + samePageRules() +
        R"help(
A file that is none of the kinds fails with "not a bookmark file"; a source
its reader cannot read fails with what is wrong in it, and nothing is written.

--check-links gives each bookmark one status:
  ok           a 2xx answer, directly or after temporary redirects
  moved        a 2xx answer after permanent redirects (301, 308)
  dead         404, 410, no such host, a refused connection, an invalid URL
  unknown      401, 403, 429, 5xx, timeout, TLS error, too many redirects
  not checked  not an http or https URL
An unknown link may well be there. The check asks with HEAD first, and with
GET (headers only) when HEAD is refused or answered 400, 403, 404, 405 or 501;
it follows up to 10 redirects, asks once more after Retry-After (at most 60
seconds) for 429 and 503, keeps no cookies and sends nothing but HEAD and GET.
Proxies come from the environment (http_proxy, https_proxy, no_proxy). On a
terminal a progress line shows on standard error. Ctrl+C stops the check at
once, and nothing is written.

Exit status:
 0  if every input was converted,
 1  if any input failed (the others are still converted),
 2  if the command line was wrong.

Examples:
Convert a file as the window's Save As would, each URL in parentheses:
  orvilane-convert -s paren -o readable.html bookmarks.html

Every export of a folder into Markdown, one .md file each in converted/:
  orvilane-convert -f markdown -o converted *.html

A CSV for a spreadsheet program, dates left out:
  orvilane-convert -f csv --spreadsheet -d -o bookmarks.csv bookmarks.html

A bookmark file of a Chromium profile, for Firefox to import:
  orvilane-convert -f netscape -o bookmarks.html --profile=Chromium/Default

A JSON list of the bookmarks of a Chromium profile:
  orvilane-convert -f json --profile=Chromium/Default

A JSON list without its empty folders, each folder in title order, folders
first:
  orvilane-convert -f json --prune-empty --sort=title,folders-first bookmarks.html

Three browsers' bookmarks in one file, each page once:
  orvilane-convert --merge --unique=same-page -f json -o all.json \
                   firefox.html chrome.html ~/.config/chromium/Default/Bookmarks

The pages bookmarked more than once, as csv:
  orvilane-convert --duplicates -f csv bookmarks.html

The URLs of one folder, each once, from standard input:
  orvilane-convert -f urls --folder 'Bookmarks Toolbar/News' --unique < bookmarks.html

Which links still work, moved ones updated and dead ones left out:
  orvilane-convert -f csv --check-links --update-moved --drop-dead \
                   -o checked.csv bookmarks.html
)help";
    return text;
}

// Used both as the initial user agent and as the value that linkCheckConflictIn compares with. The
// help text shows its form by hand, with VERSION in place of the number.
std::string defaultUserAgent()
{
    return std::string(ProgramName) + "/" + OrvilaneVersion + " (link check)";
}

std::string versionText()
{
    return std::string(ProgramName) + " " + OrvilaneVersion + "\n";
}

// Ends with its own line break, as versionText does, so it can be written as it is.
std::string tryHelpText()
{
    return "Try '" + std::string(ProgramName) + " --help'.\n";
}
