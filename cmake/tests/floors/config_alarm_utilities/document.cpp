#include "document.h"
#include "xmlwriter.h"
