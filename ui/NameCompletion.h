// Completion of file names as they are typed into a field: folders and files of the file system,
// compared with case as the file system does, nothing remembered. The list works as a shell's:
// Down and Up move through it, Tab completes what its entries share, and it closes once the
// field holds a whole name.
#pragma once

#include "ListingIconProvider.h"

#include <QObject>

class QCompleter;
class QLineEdit;
class QMouseEvent;

class NameCompletion : public QObject
{
    Q_OBJECT

public:
    // Gives the field its completion; the field owns it.
    explicit NameCompletion(QLineEdit& field);
    ~NameCompletion() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int entryCount() const;
    QString entryName(int row) const;
    int shownRow() const;
    void moveThroughEntries(int step);
    void completeSharedPart();
    void closeWhenWhole();
    void passClickOn(const QMouseEvent& press);

    QLineEdit& field_;
    ListingIconProvider icons_;
    QCompleter* completer_;
};

// The window's one use of it.
void completeFileNames(QLineEdit& field);
