#pragma once
#include "platform/glyphbank/glyphbank.h"
