// The engine context: the services one running game uses (the service registry).
//
// The platform shell (desktop window, headless runner, a test fixture) creates the
// services, fills a Context and makes it current; engine and game code reach the
// services through engine::context(). Tests install their own context, with fresh
// services, through ScopedContext. Every pointer may be null where a shell does not
// provide that service (a unit test without audio, say).
#pragma once

namespace engine {

class Stage;
class Scheduler;
class ActionManager;
class EventDispatcher;
class FileSystem;
class Settings;
class AudioEngine;
class TextureCache;
class SpriteFrameCache;
class Renderer;
class MainThreadQueue;

struct Context {
    Stage* stage = nullptr;
    Scheduler* scheduler = nullptr;
    ActionManager* actions = nullptr;
    EventDispatcher* events = nullptr;
    FileSystem* files = nullptr;
    Settings* settings = nullptr;
    AudioEngine* audio = nullptr;
    TextureCache* textures = nullptr;
    SpriteFrameCache* spriteFrames = nullptr;
    Renderer* renderer = nullptr;
    MainThreadQueue* mainQueue = nullptr;
};

// The current context. Asserts that one was installed.
Context& context();
bool hasContext();
void setContext(Context* ctx);

// Installs a context for a scope and restores the previous one after it.
class ScopedContext {
public:
    explicit ScopedContext(Context& ctx);
    ~ScopedContext();
    ScopedContext(const ScopedContext&) = delete;
    ScopedContext& operator=(const ScopedContext&) = delete;

private:
    Context* previous_;
};

}  // namespace engine
