/*
 * Keeps the process-wide pointer to the one application object, set on construction and cleared on
 * destruction, and guards access to the attached engine.
 */
#include "engine/app/Application.h"

#include <cassert>

namespace engine {
namespace {
Application* gApplication = nullptr;
}

Application::Application() {
    assert(!gApplication && "only one application per process");
    gApplication = this;
}

Application::~Application() {
    // Clears the registration only if it is still this object's, so another application's entry is
    // left alone.
    if (gApplication == this) gApplication = nullptr;
}

Application* Application::current() { return gApplication; }

SurfaceAttributes Application::surfaceAttributes() const { return SurfaceAttributes{}; }

Engine& Application::engine() const {
    assert(engine_ && "the shell has not attached an engine");
    return *engine_;
}

}  // namespace engine
