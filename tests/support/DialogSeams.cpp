/*
 * Clears the static state of three dialog classes through one reset, run at construction and
 * destruction alike.
 */
#include "DialogSeams.h"

#include "FileDialog.h"
#include "MessageBox.h"
#include "TPrintDialog.h"

DialogSeams::DialogSeams()
{
    reset();
}

DialogSeams::~DialogSeams()
{
    reset();
}

void DialogSeams::reset()
{
    MessageBox::reset();
    FileDialog::reset();
    TPrintDialog::reset();
}
