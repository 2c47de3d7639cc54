#pragma once
// Every key the game keeps in the preference store, and the only place their names are
// spelt out. Plain keys are string constants; a key family (a prefix plus a decimal
// index, "CarHp" + 3 = "CarHp3") is a callable `Family` that builds a `KeyName` in a fixed
// buffer, so naming a per-car key every physics step never touches the heap.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace keys {

class Family;

// A family key built in place. It converts to std::string_view for the store calls, but
// the view points into the KeyName: keep the KeyName, not a view of a temporary one.
class KeyName {
public:
    // Room for the longest family prefix, a sign, ten digits and a terminating NUL.
    static constexpr std::size_t Capacity = 32;

    constexpr KeyName() = default;  // the empty key, for members filled in at start()

    constexpr std::string_view view() const { return {buf_, len_}; }
    constexpr operator std::string_view() const { return view(); }
    constexpr const char* c_str() const { return buf_; }
    friend constexpr bool operator==(const KeyName& a, std::string_view b) { return a.view() == b; }

private:
    friend class Family;

    constexpr KeyName(std::string_view prefix, int index) {
        for (char c : prefix) buf_[len_++] = c;
        // Negative indices come only from bad scene data; they still get a key of their
        // own ("HighscoreDrag-1") rather than sharing one with a real index.
        if (index < 0) buf_[len_++] = '-';
        unsigned magnitude = index < 0 ? 0u - unsigned(index) : unsigned(index);
        char digits[10]{};
        int n = 0;
        do {
            digits[n++] = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        while (n > 0) buf_[len_++] = digits[--n];
        buf_[len_] = '\0';
    }

    char buf_[Capacity]{};
    std::uint8_t len_ = 0;
};

// A key family: `keys::carHp(3)` is "CarHp3". The prefix is checked against the KeyName
// capacity when the program is compiled.
class Family {
public:
    static constexpr std::size_t MaxIndexChars = 11;  // "-2147483648"

    consteval explicit Family(std::string_view prefix) : prefix_(prefix) {
        if (prefix.size() + MaxIndexChars >= KeyName::Capacity) throw "key family prefix too long";
    }
    constexpr KeyName operator()(int index) const { return KeyName(prefix_, index); }
    constexpr std::string_view prefix() const { return prefix_; }

private:
    std::string_view prefix_;
};

// Driver intent and controls: written by the pedals, the drive selector and the light
// switches, read by the input bridge. Scene keys, reset when a driving scene starts.
inline constexpr std::string_view Acc = "Acc";                    // int: 1 forward, -1 reverse, 0 none
inline constexpr std::string_view PedalPush = "PedalPush";        // float: throttle travel 0..1, negative in R
inline constexpr std::string_view Brk = "Brk";                    // int: brake pedal held
inline constexpr std::string_view PedalPushBrk = "PedalPushBrk";  // float: brake travel 0..1
inline constexpr std::string_view Drive = "Drive";                // int: 1 = D, 0 = R
inline constexpr std::string_view ReverseL = "ReverseL";          // int: 1 while R is selected
inline constexpr std::string_view Sport = "Sport";                // int: sport mode on
inline constexpr std::string_view HandB = "HandB";                // int: handbrake held
inline constexpr std::string_view CruiseC = "CruiseC";            // int: cruise control engaged
inline constexpr std::string_view CruiseCSpeed = "CruiseCSpeed";  // float: speed to hold, m/s
inline constexpr std::string_view NoInput = "NoInput";            // int: 1 = pedals ignored (countdowns)
inline constexpr std::string_view Fuel = "Fuel";                  // int: 1 = tank not empty
inline constexpr std::string_view DRL = "DRL";                    // int: daytime running lights on
inline constexpr std::string_view LowBeam = "LowBeam";            // int: low beam on
inline constexpr std::string_view HighBeam = "HighBeam";          // int: high beam held on

// Car telemetry and drive events: what the car, the dashboard and the challenges tell
// each other during a drive. Scene keys.
inline constexpr std::string_view CarSpeed = "CarSpeed";                // float: m/s, 0 at or below 0.28
inline constexpr std::string_view Revs = "Revs";                        // float: 0..1, only written from 0.1 up
inline constexpr std::string_view Skid = "Skid";                        // int: a wheel's skid sound plays
inline constexpr std::string_view consum = "consum";                    // float: average l/100 km, at most 99
inline constexpr std::string_view DistanceNow = "DistanceNow";          // float: km of the current drive
inline constexpr std::string_view GasRefill = "GasRefill";              // int: 1 for the frame of a refill
inline constexpr std::string_view SOS = "SOS";                          // int: roadside help bought
inline constexpr std::string_view HitOnce = "HitOnce";                  // int: traffic hit in the no-hit run
inline constexpr std::string_view DragStart = "DragStart";              // int: drag race started
inline constexpr std::string_view RaceCheckpoints = "RaceCheckpoints";  // int: checkpoints in this lap
inline constexpr std::string_view RaceLaps = "RaceLaps";                // int: laps completed
inline constexpr std::string_view Nearmiss = "Nearmiss";                // int: near-miss effect pending
inline constexpr std::string_view RepairCar = "RepairCar";              // int: 1 = restore the dented body
inline constexpr std::string_view CheckEngine = "CheckEngine";          // int: check-engine lamp (never written)

// Camera and display state. Scene keys.
inline constexpr std::string_view Touch = "Touch";            // int: a finger drags the camera orbit
inline constexpr std::string_view CamTouched = "CamTouched";  // int: the orbit was touched
inline constexpr std::string_view CamRes = "CamRes";          // int: 1 = reset the chase camera
inline constexpr std::string_view tachInside = "tachInside";  // int: the in-car camera is active

// Car selection and per-car state (persistent; family index = car index 0..8).
inline constexpr std::string_view Car = "Car";                // int: car the player drives
inline constexpr std::string_view CurrentCar = "CurrentCar";  // int: car last spawned or browsed
inline constexpr Family carHp{"CarHp"};                       // float: drive torque, raised by tuning
inline constexpr Family carHpTxt{"CarHpTxt"};                 // float: horsepower shown in the garage
inline constexpr Family carTqTxt{"CarTqTxt"};                 // float: torque shown in the garage, Nm
inline constexpr Family carBrk{"CarBrk"};                     // float: brakes rating shown
inline constexpr Family carGrip{"CarGrip"};                   // float: grip rating shown
inline constexpr Family carPrice{"CarPrice"};                 // float: price in coins
inline constexpr Family carPriceXp{"CarPriceXp"};             // float: experience needed to buy
inline constexpr Family carBuy{"CarBuy"};                     // float: 69420 = owned (OwnedMarker)
inline constexpr Family fuelCar{"FuelCar"};                   // float: tenths of a tank 0..10
inline constexpr Family carDistance{"CarDistance"};           // float: odometer, km
inline constexpr Family engineUpgrade{"EngineUpgrade"};       // int: engine stage 0..3
inline constexpr Family gripUpgrade{"GripUpgrade"};           // int: tyre stage 0..3
inline constexpr Family brakeUpgrade{"BrakeUpgrade"};         // int: brake stage 0..3
inline constexpr Family carColor{"CarColor"};                 // int: bought paint 0..14
inline constexpr Family rimColor{"RimColor"};                 // int: bought rim colour 0..14
inline constexpr Family carTint{"CarTint"};                   // int: bought window tint 0..4
inline constexpr Family viewColor{"ViewColor"};               // int: paint previewed in the garage
inline constexpr Family viewRimColor{"ViewRimColor"};         // int: rim colour previewed
inline constexpr Family viewTint{"ViewTint"};                 // int: tint previewed

// Progress, economy and records (persistent; record families are indexed by the map's
// `track` number, social bonuses by the link number).
inline constexpr std::string_view Start = "Start";                  // int: first run done
inline constexpr std::string_view Coins = "Coins";                  // float: coin balance
inline constexpr std::string_view XP = "XP";                        // float: experience points
inline constexpr std::string_view Level = "Level";                  // float: level last stored by the main menu
inline constexpr std::string_view ADS = "ADS";                      // int: no-advertisements bought
inline constexpr std::string_view ChallengeType = "ChallengeType";  // int: running challenge, 0 = free drive
inline constexpr Family socialBonus{"SocialBonus"};                 // int: that link's bonus was paid
inline constexpr Family highScoreConsLow{"HighScoreConsLow"};       // float: lowest l/100 km, 0 = none
inline constexpr Family highScoreConsHigh{"HighScoreConsHigh"};     // float: highest l/100 km, 0 = none
inline constexpr Family highScoreDistance{"HighScoreDistance"};     // float: km, below 1 = none
inline constexpr Family highScoreDistanceHit{"HighScoreDistanceHit"};  // float: km without a hit, below 1 = none
inline constexpr Family highscoreDrag{"HighscoreDrag"};             // float: seconds, 0 = none
inline constexpr Family highscorePark{"HighscorePark"};             // int: spaces taken, 0 = none
inline constexpr Family raceBestTime{"RaceBestTime"};               // float: seconds, below 1 = none

// Settings (persistent).
inline constexpr std::string_view Name = "Name";                                // text: player name
inline constexpr std::string_view Plate = "Plate";                              // text: number plate
inline constexpr std::string_view Metrics = "Metrics";                          // int: 0 metric, 1 imperial
inline constexpr std::string_view Steering = "Steering";                        // int: 0 wheel, 1 arrows, 2 tilt
inline constexpr std::string_view LR = "LR";                                    // int: 0 steering left, 1 right
inline constexpr std::string_view Pedals = "Pedals";                            // int: 0 buttons, 1 sliders
inline constexpr std::string_view steeringSensitivity = "steeringSensitivity";  // float: percent 10..100
inline constexpr std::string_view Resolution = "Resolution";                    // int: quality choice 0..2
inline constexpr std::string_view TrafficDensity = "TrafficDensity";            // int: 0 off, 1 low, 2 normal, 3 high; missing = normal
inline constexpr std::string_view PedestrianDensity = "PedestrianDensity";      // int: 0 off, 1 low, 2 normal, 3 high; missing = normal
inline constexpr std::string_view VolumeMaster = "VolumeMaster";                // float: 0..1; missing = 1
inline constexpr std::string_view VolumeEffects = "VolumeEffects";              // float: 0..1; missing = 1
inline constexpr std::string_view VolumeAmbience = "VolumeAmbience";            // float: 0..1; missing = 1
inline constexpr std::string_view PlayInBackground = "PlayInBackground";        // int: 1 heard without the focus; missing = 0 (muted)
// The controls page's bindings, per action index (state/ControlBindings.h); missing = default.
inline constexpr Family bindKey{"BindKey"};  // text: key name ("W", "Space")
inline constexpr Family bindPad{"BindPad"};  // text: pad input name ("A", "TriggerRight", "StickLeft"), "None"
// The layout editor's placement of each on-screen control, per pedal layout (0..3) and
// control (0..5), index = layout * 8 + control (scenes/hud/TouchLayout.h); missing = as built.
inline constexpr Family hudX{"HudX"};                         // float: centre, fraction of the screen width
inline constexpr Family hudY{"HudY"};                         // float: centre, fraction of the screen height
inline constexpr Family hudScale{"HudScale"};                 // float: size factor 0.6..1.6
inline constexpr std::string_view HudOpacity = "HudOpacity";  // float: 0.25..1 for every control; missing = 1
inline constexpr std::string_view HudEdit = "HudEdit";        // int: 1 = the next map opens in the layout editor

// Platform services (persistent): what the local store and games service keep in the save.
inline constexpr std::string_view IAPPending = "IAPPending";    // text: "transaction:product;" bought, not yet completed
inline constexpr std::string_view IAPGranted = "IAPGranted";    // text: "transaction;" whose grant is already stored
inline constexpr std::string_view GamesPlayer = "GamesPlayer";  // text: name signed in to the games service
inline constexpr std::string_view GamesAchievements = "GamesAchievements";  // text: "id=yyyy-mm-dd;" unlocked
inline constexpr std::string_view GamesBest = "GamesBest";      // int prefix + leaderboard id: best score

// World state (persistent): the day-and-night clock.
inline constexpr std::string_view TimeOfDay = "TimeOfDay";        // float: hour 0..24, 0 = not set
inline constexpr std::string_view MinutesOfDay = "MinutesOfDay";  // float: minutes within the hour

// Written but read by nothing; kept so the writers still name them through here.
inline constexpr std::string_view Neutral = "Neutral";        // int
inline constexpr std::string_view NeutralRev = "NeutralRev";  // int
inline constexpr std::string_view Nrev = "Nrev";              // int
inline constexpr std::string_view Gear = "Gear";              // int: current gear from 0
inline constexpr std::string_view NoOfGears = "NoOfGears";    // int
inline constexpr std::string_view BrkFade = "BrkFade";        // float: brake fade 0..1
inline constexpr std::string_view OpCar = "OpCar";            // int: development preset
inline constexpr Family carDownF{"CarDownF"};                 // float: development preset
inline constexpr Family carTop{"CarTop"};                     // float: development preset

}  // namespace keys
