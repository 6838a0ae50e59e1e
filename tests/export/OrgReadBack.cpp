/*
 * Turns Org text into OrgElement values by running emacs on it. The text and an elisp script go to
 * temporary files, the script writes the elements it finds as JSON, and that JSON is converted
 * entry by entry. The script and the conversion share the type names and the keys, so the two must
 * change together.
 */
#include "OrgReadBack.h"

#include "TestFiles.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <stdexcept>

namespace {

// Org's own parser, its elements written out as a JSON list in UTF-8.
constexpr const char* ReadOrg = R"elisp(
(require 'org)
(require 'org-element)
(require 'json)
(let ((coding-system-for-read 'utf-8) (coding-system-for-write 'utf-8) (found '()))
  (with-temp-buffer
    (insert-file-contents (nth 0 command-line-args-left))
    (org-mode)
    (org-element-map (org-element-parse-buffer) '(headline link item horizontal-rule)
      (lambda (e)
        (let ((begin (org-element-property :contents-begin e)) (end (org-element-property :contents-end e)))
          (push (pcase (org-element-type e)
                  ('headline `((type . "heading") (level . ,(org-element-property :level e))
                               (text . ,(org-element-property :raw-value e))))
                  ('link `((type . "link") (link . ,(org-element-property :raw-link e))
                           (text . ,(if begin (buffer-substring-no-properties begin end) ""))))
                  ('item `((type . "item")
                           (text . ,(if begin (string-trim (buffer-substring-no-properties begin end)) ""))))
                  (_ '((type . "rule"))))
                found))))
    (with-temp-file (nth 1 command-line-args-left)
      (insert (json-encode (vconcat (nreverse found)))))))
(kill-emacs 0)
)elisp";

// Takes the names the script writes. Whatever is not one of the three is taken for a rule, so a
// new kind of element in the script needs a line here.
OrgElement::Type typeOf(const std::string& name)
{
    if (name == "heading")
        return OrgElement::Type::Heading;
    if (name == "link")
        return OrgElement::Type::Link;
    if (name == "item")
        return OrgElement::Type::Item;
    return OrgElement::Type::Rule;
}

} // namespace

std::optional<std::vector<OrgElement>> readOrgWithEmacs(const std::string& org)
{
    // Asked before a file is written, so a missing emacs gives nullopt and a test can skip.
    if (std::system("command -v emacs >/dev/null 2>&1") != 0)
        return std::nullopt;
    TempDir dir;
    const std::string script = dir.file("read-org.el");
    const std::string input = dir.file("input.org");
    const std::string output = dir.file("elements.json");
    writeFile(script, ReadOrg);
    writeFile(input, org);
    // The script reads its arguments by position, input first and output second. -Q keeps the
    // user's own emacs setup from changing the result.
    const std::string command =
        "emacs --batch -Q -l '" + script + "' '" + input + "' '" + output + "' 2>/dev/null";
    // A failed run throws instead of giving nullopt, so it cannot pass for a missing emacs.
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("emacs could not read the Org file");
    std::vector<OrgElement> elements;
    for (const nlohmann::json& entry : nlohmann::json::parse(readFile(output))) {
        OrgElement element;
        element.type = typeOf(entry.at("type").get<std::string>());
        // Only headings carry a level and only links a target, while a rule has nothing but its
        // type; the defaults stand in for absent keys.
        element.level = entry.value("level", 0);
        element.text = entry.value("text", "");
        element.link = entry.value("link", "");
        elements.push_back(std::move(element));
    }
    return elements;
}
