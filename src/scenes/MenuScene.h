#pragma once
// The menu scene (build index 1): the display car on a turntable in a small showroom, the
// main menu with its button column, the help overlay, the map selection, the loading
// overlay and stand-in panels for the garage, options and about screens.
namespace engine {
class Scene;
}

namespace scenes {

// Object names of the widgets other code and tests look up.
namespace menunames {
inline constexpr const char* MainMenu = "MainMenu";
inline constexpr const char* DriveButton = "DriveButton";
inline constexpr const char* GarageButton = "GarageButton";
inline constexpr const char* OptionsButton = "OptionsButton";
inline constexpr const char* AboutButton = "AboutButton";
inline constexpr const char* HelpButton = "HelpButton";
inline constexpr const char* Instructions = "Instructions";
inline constexpr const char* DriveMenu = "DriveMenu";
inline constexpr const char* NextMapButton = "NextMapButton";
inline constexpr const char* PrevMapButton = "PrevMapButton";
inline constexpr const char* PlayButton = "PlayButton";
inline constexpr const char* DriveBackButton = "DriveBackButton";
inline constexpr const char* LoadingMenu = "LoadingMenu";
inline constexpr const char* QuitButton = "QuitButton";
inline constexpr const char* QuitYes = "QuitYes";
inline constexpr const char* QuitNo = "QuitNo";
inline constexpr const char* DisplayCar = "DisplayCar";
}  // namespace menunames

void buildMenu(engine::Scene& scene);

}  // namespace scenes
