#include "Application.h"
#include "Mainfrm.h"

#include <QClipboard>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    Application app(argc, argv);
    TFM_Orvilane window;
    window.show();
    const int code = app.exec();
    // With a very large file in the view, ending the objects one by one would keep the program
    // for seconds after its window has gone: waiting for a build in the background, freeing
    // millions of paragraphs. Print jobs have ended with the window, files are written when
    // their commands end, and the system frees the rest at once. Only text on the clipboard
    // needs the application object's own end, which hands it to the desktop's clipboard keeper.
    if (window.endsSlowly() && !QGuiApplication::clipboard()->ownsClipboard()) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
