#pragma once

// Every built-in action, for code that uses many of them.
#include "engine/core/ColorActions.h"
#include "engine/core/CompositeActions.h"
#include "engine/core/EaseAction.h"
#include "engine/core/InstantActions.h"
#include "engine/core/PathActions.h"
#include "engine/core/TransformActions.h"
