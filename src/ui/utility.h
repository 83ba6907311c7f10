#pragma once

// The whole of the `utility` helpers in one include: value syntax, texts,
// script texts and geometry.
#include "ui/UtilityGeometry.h"
#include "ui/UtilityParse.h"
#include "ui/UtilityScript.h"
#include "ui/UtilityText.h"
