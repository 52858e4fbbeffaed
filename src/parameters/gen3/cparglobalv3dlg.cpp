#include "cparglobalv3dlg.h"
