#include "engine/render/GpuStorage.h"

#include <algorithm>
#include <unordered_map>

namespace engine {
namespace {

struct Ledger {
    std::unordered_map<unsigned, std::size_t> textures, renderbuffers;
    std::size_t bytes = 0;
    std::size_t peak = 0;
};

// Never destroyed, like the GPU garbage it is kept beside (used up to the last deletion).
Ledger& ledger() {
    static Ledger* l = new Ledger;
    return *l;
}

void note(std::unordered_map<unsigned, std::size_t>& names, unsigned name, std::size_t bytes) {
    Ledger& l = ledger();
    std::size_t& held = names[name];  // storage given again to a name replaces the old
    l.bytes = l.bytes - held + bytes;
    held = bytes;
    l.peak = std::max(l.peak, l.bytes);
}

void forget(std::unordered_map<unsigned, std::size_t>& names, unsigned name) {
    const auto it = names.find(name);
    if (it == names.end()) return;
    ledger().bytes -= it->second;
    names.erase(it);
}

}  // namespace

GpuStorage gpuStorage() {
    const Ledger& l = ledger();
    return {l.bytes, l.peak, l.textures.size(), l.renderbuffers.size()};
}

void noteTextureStorage(unsigned name, std::size_t bytes) { note(ledger().textures, name, bytes); }
void noteRenderbufferStorage(unsigned name, std::size_t bytes) { note(ledger().renderbuffers, name, bytes); }
void forgetTextureStorage(unsigned name) { forget(ledger().textures, name); }
void forgetRenderbufferStorage(unsigned name) { forget(ledger().renderbuffers, name); }

}  // namespace engine
