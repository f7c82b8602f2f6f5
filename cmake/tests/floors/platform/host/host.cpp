#include "config_alarm_utilities/document.h"
#include "sdk/frame.h"
#include "files/save.h"
