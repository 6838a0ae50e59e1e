#include "Mainfrm.h"
