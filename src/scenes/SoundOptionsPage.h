#pragma once
// Builds the options panel's sound page in code: the master, effects and ambience volume
// sliders and the background choice, over the other pages, and the SOUND button that
// opens and closes it.
namespace engine {
class AudioSource;
class Object;
}  // namespace engine

namespace menus {
class SoundOptions;
}

namespace scenes {

// `card` is the options card; the page covers its rows (at `top`, `width` x `height`).
menus::SoundOptions& buildSoundOptionsPage(engine::Object& card, engine::AudioSource* click, float top, float width,
                                           float height);

}  // namespace scenes
