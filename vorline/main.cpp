#include "vorline/main.h"
