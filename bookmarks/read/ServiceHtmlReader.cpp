#include "ServiceHtmlReader.h"

#include "HtmlText.h"
#include "HtmlTokenizer.h"
#include "SourceValues.h"
#include "TextDecoder.h"

#include <optional>
#include <string>

namespace {

using Kind = BookmarkNode::Kind;

class ServiceHtmlBuilder
{
public:
    void take(const HtmlToken& token)
    {
        if (token.kind == HtmlToken::Kind::Text) {
            if (collecting_)
                text_.append(token.text);
        } else if (token.tag == HtmlTag::H1) {
            finishLink();
            if (token.kind == HtmlToken::Kind::StartTag)
                startHeading();
            else
                finishHeading();
        } else if (token.tag == HtmlTag::A) {
            finishLink();
            if (token.kind == HtmlToken::Kind::StartTag)
                startLink(token);
        }
    }

    void reserve(std::size_t bytes) { tree_.reserve(bytes); }

    BookmarkTree finish()
    {
        finishLink();
        return std::move(tree_);
    }

private:
    void startHeading()
    {
        text_.clear();
        collecting_ = true;
        inHeading_ = true;
    }

    void finishHeading()
    {
        if (!inHeading_)
            return;
        BookmarkNode folder;
        folder.kind = Kind::Folder;
        folder.title = text_.take();
        folder_ = tree_.add(BookmarkTree::Root, std::move(folder));
        collecting_ = inHeading_ = false;
    }

    void startLink(const HtmlToken& token)
    {
        link_.emplace();
        link_->kind = Kind::Bookmark;
        for (const HtmlAttribute& attribute : token.attributes) {
            std::string value;
            appendAttributeValue(value, attribute.value);
            if (attribute.is("href") && link_->url.empty())
                link_->url = trimWhitespace(value);
            else if (attribute.is("time_added"))
                link_->added = parseSeconds(collapseWhitespace(value));
            else if (attribute.is("tags"))
                link_->tags = splitTags(value, ',');
        }
        inHeading_ = false;
        text_.clear();
        collecting_ = true;
    }

    void finishLink()
    {
        if (!link_)
            return;
        link_->title = text_.take();
        if (!link_->url.empty())
            tree_.add(folder_, std::move(*link_));
        link_.reset();
        collecting_ = false;
    }

    BookmarkTree tree_;
    std::size_t folder_ = BookmarkTree::Root;
    std::optional<BookmarkNode> link_; // the link whose title is being read
    CollapsedText text_;
    bool collecting_ = false;
    bool inHeading_ = false;
};

} // namespace

BookmarkTree readServiceHtml(SourceBytes bytes)
{
    const std::string text = decodeHtmlText(std::move(bytes).release());
    HtmlTokenizer tokenizer(text);
    ServiceHtmlBuilder builder;
    builder.reserve(text.size()); // the links' texts and URLs, without the markup around them
    for (HtmlToken token; tokenizer.next(token);)
        builder.take(token);
    return builder.finish();
}
