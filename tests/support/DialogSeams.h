// Every dialog seam at rest: no answer waiting and nothing counted, when a test starts and again when it
// ends, so that no test meets the answers of the one before or leaves its own behind.
#pragma once

class DialogSeams
{
public:
    DialogSeams();
    ~DialogSeams();
    DialogSeams(const DialogSeams&) = delete;
    DialogSeams& operator=(const DialogSeams&) = delete;

    // The message box, the file dialogs and the print dialog, all at once.
    static void reset();
};
