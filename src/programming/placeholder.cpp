#include "main_window_access.h"
