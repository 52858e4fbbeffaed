#include "cparglobalv3exitdlg.h"
