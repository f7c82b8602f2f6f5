#include "sdk/frame.h"
#include "files/save.h"
