#pragma once
// The player's sound options: the volume of the whole mix, of the effects (cars, horns,
// buttons) and of the ambience, and whether the game is heard while its window is not the
// one in use. Stored in the key store, applied to the mixer when a scene starts and at once
// when changed.
namespace state {

enum class SoundVolume { Master = 0, Effects = 1, Ambience = 2 };

// The stored volume, 0..1; a save that has none (or a broken value) plays at full volume.
float storedVolume(SoundVolume v);
void storeVolume(SoundVolume v, float volume);
bool storedPlayInBackground();
void storePlayInBackground(bool play);
// Hands the stored choices to the mixer.
void applySoundSettings();

}  // namespace state
