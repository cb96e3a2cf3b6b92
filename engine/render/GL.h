// The GL ES 2 headers, for the renderer's own sources only. Nothing outside
// engine/render includes this file.
#pragma once

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
