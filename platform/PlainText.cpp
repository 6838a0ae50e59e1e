#include "PlainText.h"

#include <QStringList>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace {

// Qt already turns paragraph separators and non-breaking spaces into "\n" and spaces; these catch what it
// leaves: an image's object-replacement character and a line separator kept by some imports.
QString withoutLayoutCharacters(QString text)
{
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(QChar::Nbsp, u' ');
    text.replace(QChar::LineSeparator, u'\n');
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

// Every anchor line of a bookmark file ends in a space after import; an editor should not get it.
QString withoutTrailingBlanks(const QString& line)
{
    qsizetype end = line.size();
    while (end > 0 && (line.at(end - 1) == u' ' || line.at(end - 1) == u'\t'))
        --end;
    return line.left(end);
}

} // namespace

QString PlainTextOf(const QTextDocumentFragment& fragment)
{
    return PlainTextOf(fragment.toPlainText());
}

QString PlainTextOf(const QString& documentText)
{
    QStringList lines = withoutLayoutCharacters(documentText).split(u'\n');
    for (QString& line : lines)
        line = withoutTrailingBlanks(line);
    return lines.join(u'\n');
}

QString PlainTextOf(const QTextCursor& selection)
{
    return PlainTextOf(selection.selection());
}
