#include "FindBar.h"

#include "THTMLViewer.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>

#include <algorithm>

namespace {

QToolButton* barButton(QWidget* parent, const QString& toolTip)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(toolTip);
    return button;
}

QTextEdit::ExtraSelection Mark(QTextDocument* document, int start, int length, const QColor& colour)
{
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(document);
    mark.cursor.setPosition(start);
    mark.cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    mark.format.setBackground(colour);
    return mark;
}

} // namespace

FindBar::FindBar(THTMLViewer& view, QWidget* parent)
    : QWidget(parent), view_(view), viewport_(view.viewport()), field_(new QLineEdit(this)),
      status_(new QLabel(this))
{
    setObjectName(QStringLiteral("FindBar"));
    addControls();
    addKeys(parent);
    followView();
    hide();
}

void FindBar::addControls()
{
    field_->setObjectName(QStringLiteral("ED_Find"));
    field_->setPlaceholderText(QStringLiteral("Find in the view"));
    field_->setClearButtonEnabled(true);
    // Out of the tab order while the bar is closed, so the window's own order stays as designed.
    field_->setFocusPolicy(Qt::NoFocus);
    field_->installEventFilter(this);
    status_->setObjectName(QStringLiteral("LB_FindStatus"));

    QToolButton* previous = barButton(this, QStringLiteral("Previous match (Shift+F3)"));
    previous->setArrowType(Qt::UpArrow);
    QToolButton* next = barButton(this, QStringLiteral("Next match (F3)"));
    next->setArrowType(Qt::DownArrow);
    QToolButton* close = barButton(this, QStringLiteral("Close (Escape)"));
    close->setObjectName(QStringLiteral("BT_FindClose"));
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    row->addWidget(new QLabel(QStringLiteral("Find:"), this));
    row->addWidget(field_, 1);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(status_, 1);
    row->addWidget(close);

    connect(field_, &QLineEdit::textChanged, this, &FindBar::search);
    connect(previous, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(next, &QToolButton::clicked, this, &FindBar::findNext);
    connect(close, &QToolButton::clicked, this, &FindBar::closeBar);
}

void FindBar::addKeys(QWidget* window)
{
    // The bar is the shortcut's parent, so Escape means something only while the bar is open.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &FindBar::closeBar);
    // F3 and Shift+F3 belong to the window, so that they also open the closed bar.
    if (!window)
        return;
    connect(new QShortcut(QKeySequence(Qt::Key_F3), window), &QShortcut::activated, this, &FindBar::findNext);
    connect(new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), window), &QShortcut::activated, this,
            &FindBar::findPrevious);
}

void FindBar::followView()
{
    connect(&view_, &THTMLViewer::DocumentComplete, this, &FindBar::documentChanged);
    connect(&view_, &THTMLViewer::PartTextsReady, this, &FindBar::partTextsReady);
    // Only the part on screen is marked; scrolling or resizing brings other matches into it.
    connect(view_.verticalScrollBar(), &QScrollBar::valueChanged, this, &FindBar::markVisibleMatches);
    connect(view_.horizontalScrollBar(), &QScrollBar::valueChanged, this, &FindBar::markVisibleMatches);
    viewport_->installEventFilter(this);
}

QString FindBar::status() const
{
    if (field_->text().isEmpty())
        return {};
    if (matches_.empty())
        return QStringLiteral("Not found");
    return QStringLiteral("%1 of %2").arg(current_ + 1).arg(matches_.size());
}

void FindBar::openBar()
{
    const bool wasOpen = isVisible();
    showBar();
    if (!wasOpen)
        search();
}

void FindBar::showBar()
{
    field_->setFocusPolicy(Qt::StrongFocus);
    show();
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
}

void FindBar::closeBar()
{
    if (!isVisible())
        return;
    // The current match stays selected, even one the layout has not reached yet.
    if (layoutWait_) {
        stopWaitingForLayout();
        selectCurrent();
    }
    view_.setExtraSelections({});
    hide();
    field_->setFocusPolicy(Qt::NoFocus);
    view_.TakeFocus();
}

void FindBar::findNext()
{
    findAgain(1);
}

void FindBar::findPrevious()
{
    findAgain(-1);
}

void FindBar::findAgain(int by)
{
    if (isVisible()) {
        step(by);
        return;
    }
    // A new document forgets the match (documentChanged), so this one is still on the view.
    const bool closedOnAMatch = current_ >= 0 && searchesView();
    if (!closedOnAMatch) {
        openBar();
        return;
    }
    showBar();
    step(by);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    // Compared by address only: the viewport also reports here while the view is being destroyed.
    if (watched == viewport_ && event->type() == QEvent::Resize && isVisible()) {
        markVisibleMatches();
    } else if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            step(key->modifiers() & Qt::ShiftModifier ? -1 : 1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindBar::search()
{
    // Until every part's text is made, the part on view is searched.
    view_.GatherTextsOfParts();
    if (view_.IsLoadingInBackground() && !view_.TextsOfParts()) {
        // Only the whole document gives the right count; its arrival searches again.
        view_.FinishLoading();
        return;
    }
    findAll();
    current_ = matches_.empty() ? -1 : firstMatchFromTopOfView();
    showCurrent();
}

void FindBar::documentChanged()
{
    stopWaitingForLayout();
    view_.setExtraSelections({});
    if (texts_ && texts_ == view_.TextsOfParts()) {
        // Another part of the text searched: the matches stay, and the current one is selected
        // when it is in this part (which it was brought on view for).
        if (current_ >= 0 && isShown(matches_[current_]))
            showCurrent();
        markVisibleMatches();
        return;
    }
    forget();
    if (isVisible())
        search();
}

// With the text of every part, the whole text is searched from where the view stands.
void FindBar::partTextsReady()
{
    stopWaitingForLayout();
    forget();
    if (isVisible())
        search();
}

void FindBar::forget()
{
    searched_.clear();
    texts_.reset();
    offsets_.clear();
    matches_.clear();
    current_ = -1;
}

bool FindBar::searchesView() const
{
    if (const auto parts = view_.TextsOfParts())
        return texts_ == parts;
    return texts_ && searched_ == view_.document();
}

qint64 FindBar::shownOffset() const
{
    const std::size_t part = std::size_t(view_.PartIndex());
    return searched_ || part >= offsets_.size() ? 0 : offsets_[part];
}

int FindBar::partOf(qint64 match) const
{
    return static_cast<int>(std::upper_bound(offsets_.begin(), offsets_.end(), match) - offsets_.begin()) - 1;
}

bool FindBar::isShown(qint64 match) const
{
    return searched_ || partOf(match) == view_.PartIndex();
}

void FindBar::findAll()
{
    if (!searchesView()) {
        forget();
        if (const auto parts = view_.TextsOfParts()) {
            texts_ = parts;
        } else {
            searched_ = view_.document();
            texts_ = std::make_shared<const std::vector<QString>>(1, searched_->toPlainText());
        }
        qint64 offset = 0;
        for (const QString& text : *texts_) {
            offsets_.push_back(offset);
            offset += text.size();
        }
    }
    matches_.clear();
    const QString needle = field_->text();
    if (needle.isEmpty())
        return;
    for (std::size_t part = 0; part < texts_->size(); ++part) {
        const QString& text = (*texts_)[part];
        for (qsizetype at = text.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(needle, at + needle.size(), Qt::CaseInsensitive))
            matches_.push_back(offsets_[part] + at);
    }
}

int FindBar::firstMatchFromTopOfView() const
{
    QTextCursor top = view_.cursorForPosition(QPoint(0, 0));
    top.movePosition(QTextCursor::StartOfLine);
    const auto found = std::lower_bound(matches_.begin(), matches_.end(), shownOffset() + top.position());
    return found == matches_.end() ? 0 : static_cast<int>(found - matches_.begin());
}

void FindBar::step(int by)
{
    if (!searchesView())
        search();
    if (matches_.empty())
        return;
    const int count = matchCount();
    current_ = ((current_ + by) % count + count) % count;
    showCurrent();
}

void FindBar::showCurrent()
{
    if (current_ >= 0) {
        if (!isShown(matches_[current_]))
            view_.ShowPart(partOf(matches_[current_])); // selected once it is on view
        else if (laidOut(int(matches_[current_] - shownOffset())))
            selectCurrent();
        else
            selectWhenLaidOut();
    }
    markVisibleMatches();
    status_->setText(status());
}

void FindBar::selectCurrent()
{
    if (current_ < 0 || !isShown(matches_[current_]))
        return;
    const int start = int(matches_[current_] - shownOffset());
    QTextCursor match(view_.document());
    match.setPosition(start);
    match.setPosition(start + static_cast<int>(field_->text().size()), QTextCursor::KeepAnchor);
    view_.setTextCursor(match); // and scrolls it into view
}

// Whether the view's layout, which a long document gets in the background after it is shown, has
// reached the position.
bool FindBar::laidOut(int position) const
{
    const QTextBlock block = view_.document()->findBlock(position);
    return block.isValid() && block.layout() && block.layout()->lineCount() > 0;
}

// Scrolling to a match the layout has not reached would make the view lay the document out up to
// it at once, which far down a long document keeps the window from the keys for a good part of a
// second. The count and the marks are shown now; the match is selected when the layout gets there.
void FindBar::selectWhenLaidOut()
{
    if (layoutWait_)
        return;
    layoutWait_ = connect(view_.document()->documentLayout(),
                          &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] {
                              if (current_ >= 0 && isShown(matches_[current_]) &&
                                  laidOut(int(matches_[current_] - shownOffset()))) {
                                  stopWaitingForLayout();
                                  selectCurrent();
                              }
                          });
}

void FindBar::stopWaitingForLayout()
{
    disconnect(layoutWait_);
    layoutWait_ = {};
}

void FindBar::markVisibleMatches()
{
    // The view may scroll while it takes a new document, before that one has been searched.
    if (!isVisible() || matches_.empty() || !searchesView()) {
        if (!view_.extraSelections().isEmpty())
            view_.setExtraSelections({});
        return;
    }
    const QRect screen = view_.viewport()->rect();
    const int length = static_cast<int>(field_->text().size());
    const qint64 offset = shownOffset();
    const qint64 first = offset + view_.cursorForPosition(screen.topLeft()).position() - length;
    const qint64 last = offset + view_.cursorForPosition(screen.bottomRight()).position();
    QList<QTextEdit::ExtraSelection> marks;
    for (auto at = std::lower_bound(matches_.begin(), matches_.end(), first);
         at != matches_.end() && *at <= last; ++at)
        if (isShown(*at))
            marks.append(Mark(view_.document(), int(*at - offset), length, QColor(255, 226, 110)));
    view_.setExtraSelections(marks);
}
