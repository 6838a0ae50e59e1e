#include "Application.h"
#include "Mainfrm.h"

int main(int argc, char* argv[])
{
    Application app(argc, argv);
    TFM_Orvilane window;
    window.show();
    return app.exec();
}
