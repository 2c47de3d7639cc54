#pragma once
// The save-trouble banner that every scene carries on top of its own UI.
namespace engine {
class Scene;
}

namespace scenes {

inline constexpr const char* SaveBannerCanvas = "SaveBannerCanvas";

void buildSaveBanner(engine::Scene& scene);

}  // namespace scenes
