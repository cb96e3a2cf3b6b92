// The stages of one touch as a widget reports them to its handler.
//
// Began: the finger came down on the widget. Moved: it moved (on or off the widget).
// Ended: it was lifted on the widget, which counts as a press. Cancelled: it was
// lifted off the widget, or the touch was taken away; nothing should happen then.
#pragma once

namespace engine {

enum class TouchEventType { Began, Moved, Ended, Cancelled };

// "began", "moved", "ended", "cancelled".
const char* toString(TouchEventType type);

}  // namespace engine
