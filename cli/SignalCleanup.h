// A run stopped by Ctrl-C, a kill or a closed terminal while it writes -o leaves no temporary file
// behind: the file is removed, then the program ends by the signal as it would have.
#pragma once

// Signals that were ignored when the program started stay ignored, as coreutils keeps them.
void removeUnfinishedSaveOnSignals();
