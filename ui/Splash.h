// The About window: the program's name, version and what it does.
#pragma once

void ShowAboutWindow();
