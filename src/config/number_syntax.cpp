#include "number_syntax.h"
