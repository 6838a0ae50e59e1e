// The view's find bar: one line across the bottom of the view area that finds text as it is
// typed, marks every match in the part of the document on screen, and moves the view's
// selection from match to match. A text the view shows in parts is searched whole once the view
// has the text of every part; a match in another part brings that part on view.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QTextDocument;
class THTMLViewer;

class FindBar : public QWidget
{
    Q_OBJECT

public:
    explicit FindBar(THTMLViewer& view, QWidget* parent = nullptr);

    // Shows the bar with the focus in its field, searching again for what the field holds.
    void openBar();
    // Hides the bar and its marks; the current match stays selected in the view.
    void closeBar();
    // Both wrap around. While the bar is closed they open it and go on from the match it was
    // closed on, or, when there is none (nothing found, or a new document), search afresh.
    void findNext();
    void findPrevious();

    int matchCount() const { return static_cast<int>(matches_.size()); }
    // Counted from 0; -1 when there is none.
    int currentMatch() const { return current_; }
    // "3 of 41", "Not found", or empty while the field is.
    QString status() const;
    QLineEdit* field() const { return field_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addControls();
    void addKeys(QWidget* window);
    void showBar();
    void findAgain(int by);
    void followView();
    void search();
    void documentChanged();
    void partTextsReady();
    void forget();
    bool searchesView() const;
    qint64 shownOffset() const;
    int partOf(qint64 match) const;
    bool isShown(qint64 match) const;
    void findAll();
    int firstMatchFromTopOfView() const;
    void step(int by);
    void showCurrent();
    void selectCurrent();
    bool laidOut(int position) const;
    void selectWhenLaidOut();
    void stopWaitingForLayout();
    void markVisibleMatches();

    THTMLViewer& view_;
    QWidget* const viewport_;
    QLineEdit* field_;
    QLabel* status_;
    // The plain text searched, whose positions are the documents' positions: of the document on
    // view (searched_), or of every part of a text shown in parts, one after the other.
    QPointer<QTextDocument> searched_;
    std::shared_ptr<const std::vector<QString>> texts_;
    std::vector<qint64> offsets_; // where each text starts in the whole
    std::vector<qint64> matches_; // start positions in the whole, in order; all as long as the field's text
    int current_ = -1;
    // While the view's layout has not yet reached the current match.
    QMetaObject::Connection layoutWait_;
};
