/*
 * Gives each touch stage its lowercase name, and "?" for a value outside the enumeration.
 */
#include "engine/ui/TouchEventType.h"

namespace engine {

const char* toString(TouchEventType type) {
    switch (type) {
        case TouchEventType::Began: return "began";
        case TouchEventType::Moved: return "moved";
        case TouchEventType::Ended: return "ended";
        case TouchEventType::Cancelled: return "cancelled";
    }
    return "?";
}

}  // namespace engine
