/*
 * Builds a scene with a grid of buttons, one per clip, two sliders and a line of mixer figures.
 * Each button drives its own AudioSource on a shared speaker object, and its kind decides whether
 * it fires a one-shot, toggles a loop or sounds while held. The revs slider bends the engine
 * button's source alone, while the volume slider acts on the whole mix. MixerReadout rewrites the
 * figures at every update.
 */
#include "testbeds/AudioTestbed.h"

#include <cstdio>
#include <string>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/Testbed.h"
#include "engine/core/Time.h"
#include "engine/ui/UiFactory.h"

namespace testbeds {

namespace {

using namespace engine;
using namespace engine::ui;

// Everything placed through this shares the zero anchor, so the x and y values in build can be
// compared directly.
Place at(float x, float y, float w, float h) { return Place{Vec2(0.0f), Vec2(x, y), Vec2(w, h)}; }

// Shows the mixer's state: voices, level and the last started clip.
class MixerReadout : public Component {
public:
    Ref<Text> label;

    void update() override {
        // The label is assigned after the component has been added, so an update without one is
        // passed over.
        if (!label) return;
        const auto& started = AudioMixer::startedClips();
        char buf[160];
        // snprintf limits the line to 159 characters and the terminator, so a long clip name is
        // cut short instead of overrunning buf.
        std::snprintf(buf, sizeof buf, "voices %d   level %.3f   peak %.3f   last: %s", AudioMixer::playingCount(),
                      AudioMixer::level(), AudioMixer::peak(), started.empty() ? "-" : started.back().c_str());
        label->text = buf;
    }
};

struct ClipButton {
    const char* clip;
    enum { OneShot, Toggle, Hold } kind;
};

// The order here is the order on screen, filled row by row.
const ClipButton kButtons[] = {
    {"engine", ClipButton::Toggle}, {"horn", ClipButton::Hold},       {"brakeSqueal", ClipButton::Toggle},
    {"skid", ClipButton::Toggle},   {"beep", ClipButton::OneShot},    {"click", ClipButton::OneShot},
    {"cash", ClipButton::OneShot},  {"spray", ClipButton::OneShot},   {"gear", ClipButton::OneShot},
    {"handbrake", ClipButton::OneShot}, {"whoosh", ClipButton::OneShot}, {"pop", ClipButton::OneShot},
    {"starter", ClipButton::OneShot},   {"bump", ClipButton::OneShot},   {"crunch", ClipButton::OneShot},
    {"thump", ClipButton::OneShot},     {"roadRumble", ClipButton::Toggle}, {"wind", ClipButton::Toggle},
    {"birds", ClipButton::Toggle},      {"townHum", ClipButton::Toggle},
};

void build(Scene& scene) {
    // Matches the volume slider, which is set to 1 further down without calling its handler.
    Audio::setVolume(1.0f);
    Canvas& canvas = createCanvas(scene, "AudioTestbedCanvas");
    Object& root = canvas.object();
    rectOf(createImage(root, "Background", {}, rgba8(24, 28, 36)).object()).stretch();
    Text& title = createText(root, "Title", {Vec2(0.5f, 0.0f), Vec2(0, 20), Vec2(800, 80)}, "AUDIO TESTBED", 56.0f);
    title.style = FontStyle::Bold;
    createText(root, "Hint", {Vec2(0.5f, 0.0f), Vec2(0, 95), Vec2(1000, 30)},
               "Loops toggle on click; hold the horn. One-shots overlap.", 20.0f);

    Object& speaker = scene.createObject("Speaker");
    int i = 0;
    for (const ClipButton& b : kButtons) {
        // Four columns 280 apart, rows 72 apart: "click", index 5, lands at x 370, y 207. The 20
        // entries fill five rows that end at y 483, just above the slider labels at 510; a sixth
        // row would run into them.
        const float x = 90.0f + float(i % 4) * 280.0f, y = 135.0f + float(i / 4) * 72.0f;
        ++i;
        std::string label = b.clip;
        if (b.kind == ClipButton::Toggle) label += " (loop)";
        if (b.kind == ClipButton::Hold) label += " (hold)";
        Button& button = createButton(root, std::string("Play_") + b.clip, at(x, y, 240, 60), label);
        if (Object* text = button.object().findChild("Text"))
            if (Text* t = text->getComponent<Text>()) t->fontSize = 21.0f;  // "brakeSqueal (loop)" fits
        // With a source per clip, stopping or bending one loop leaves the others alone.
        AudioSource& src = speaker.addComponent<AudioSource>();
        src.setClip(b.clip);
        src.loop = b.kind != ClipButton::OneShot;
        // The handlers capture this Ref by value and test it on each call, since they are kept by
        // the button and not by the source.
        Ref<AudioSource> ref(&src);
        switch (b.kind) {
        case ClipButton::OneShot:
            button.onClick.add([ref] { if (ref) ref->playOneShot(ref->clip); });
            break;
        case ClipButton::Toggle:
            button.onClick.add([ref] {
                if (!ref) return;
                if (ref->isPlaying())
                    ref->stop();
                else
                    ref->play();
            });
            break;
        case ClipButton::Hold:
            // Press and release replace onClick here, so the looping clip lasts just as long as
            // the button is down.
            button.onPress.add([ref] { if (ref) ref->play(); });
            button.onRelease.add([ref] { if (ref) ref->stop(); });
            break;
        }
        if (b.clip == std::string("engine")) {
            // The revs slider bends the engine hum's pitch, as the car's engine sound does.
            createText(root, "RevsLabel", at(90, 510, 300, 30), "Engine revs (pitch 0.6 .. 3)", 20.0f, TextAlign::MiddleLeft);
            Slider& revs = createSlider(root, "Revs", at(90, 545, 520, 36));
            // Maps 0..1 to a pitch of 0.6..3; the starting 0.17 gives about 1.01, close to the
            // clip's own pitch.
            revs.onValueChanged.add([ref](float v) { if (ref) ref->pitch = 0.6f + 2.4f * v; });
            // The handler is not called for this value, so the next line sets the same pitch by
            // hand; change both together.
            revs.setValueWithoutNotify(0.17f);
            src.pitch = 0.6f + 2.4f * 0.17f;
        }
    }

    createText(root, "VolumeLabel", at(670, 510, 300, 30), "Global volume", 20.0f, TextAlign::MiddleLeft);
    Slider& volume = createSlider(root, "Volume", at(670, 545, 520, 36));
    volume.setValueWithoutNotify(1.0f);
    volume.onValueChanged.add([](float v) { Audio::setVolume(v); });

    Text& readout = createText(root, "Readout", at(90, 610, 1100, 40), "", 22.0f, TextAlign::MiddleLeft);
    root.addComponent<MixerReadout>().label = Ref<Text>(&readout);
}

}  // namespace

void registerAudioTestbed() { engine::Testbed::add("audio", build); }

}  // namespace testbeds
