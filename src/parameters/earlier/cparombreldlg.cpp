#include "cparombreldlg.h"
