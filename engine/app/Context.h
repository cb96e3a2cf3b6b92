// The engine context moved to engine/base/Context.h, below every engine folder that
// reaches a service through it. This header stays for code written against the old place.
#pragma once

#include "engine/base/Context.h"
