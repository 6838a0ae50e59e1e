#include "Splash.h"

void ShowAboutWindow() {}
