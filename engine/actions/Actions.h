// Every action of the engine, for code that builds animations.
#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/BlinkVisibility.h"
#include "engine/actions/CardinalSplineMove.h"
#include "engine/actions/InParallel.h"
#include "engine/actions/InSequence.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalAction.h"
#include "engine/actions/JumpActions.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/OrbitTurn.h"
#include "engine/actions/RepeatEndlessly.h"
#include "engine/actions/RotateActions.h"
#include "engine/actions/ScaleActions.h"
#include "engine/actions/SineEaseInOut.h"
#include "engine/actions/Wait.h"
