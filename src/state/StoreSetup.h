#pragma once
// What the engine's store needs to know of this game's keys to guard the save: the key a
// started save always holds (for backups), and each key's first-start value (for a
// number the file holds out of range).
namespace engine {
class Prefs;
}

namespace state {

// Call before opening the store.
void configureStore(engine::Prefs& store);

}  // namespace state
