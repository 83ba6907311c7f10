/*
 * Defines the one CGlobalUnits object that the whole client shares.
 */
#include "plaza/CGlobalUnits.h"

CGlobalUnits gGlobalUnits;
