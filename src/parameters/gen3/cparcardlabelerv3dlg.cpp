#include "cparcardlabelerv3dlg.h"
