#include "scenes/hud/DashboardHud.h"

#include <string>

#include "dashboard/CarUIControls.h"
#include "dashboard/Compass.h"
#include "dashboard/DashboardCars.h"
#include "dashboard/Speedometer.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiFactory.h"
#include "scenes/hud/DashboardArt.h"
#include "scenes/hud/HudIcons.h"
#include "state/Keys.h"

namespace scenes::hud {

namespace {

using engine::Object;
using engine::Vec2;
using engine::ui::Color;
using engine::ui::Image;
using engine::ui::Text;
using engine::ui::TextAlign;
using engine::ui::rgba8;

// Cluster geometry in canvas units; the panel's top-left corner is the origin.
constexpr Vec2 PanelSize{516.0f, 236.0f};
constexpr float DialRadius = 94.0f;
constexpr float DialY = 138.0f;
constexpr float RevDialX = 98.0f;
constexpr float SpeedDialX = PanelSize.x - 98.0f;
constexpr float CentreX = PanelSize.x * 0.5f;
constexpr float NeedleLength = DialRadius - 16.0f;
// The controls leave the bottom of the screen free between the steering control and the
// drive selector; that gap sits 60 units off the centre, on the steering side.
constexpr float GapOffset = 60.0f;

const Color LabelWhite = rgba8(235, 238, 242);
const Color DimGrey = rgba8(140, 146, 156);
const Color LampGreen = rgba8(60, 220, 90);
const Color LampBlue = rgba8(70, 140, 255);
const Color LampAmber = rgba8(255, 170, 30);
const Color RevOrange = rgba8(255, 130, 40);
const Color SportRed = rgba8(230, 30, 30);

// Places a widget's centre at `centre` of its parent's rect (origin top-left).
void centre(Object& o, Vec2 at, Vec2 size) {
    auto& rt = engine::ui::rectOf(o);
    rt.anchorMin = rt.anchorMax = Vec2(0.0f);
    rt.pivot = Vec2(0.5f);
    rt.anchoredPosition = at;
    rt.sizeDelta = size;
}

Image& image(Object& parent, std::string name, Vec2 at, Vec2 size, Color colour) {
    Image& img = engine::ui::createImage(parent, std::move(name), {}, colour);
    img.raycastTarget = false;  // the cluster never swallows a touch meant for the road view
    centre(img.object(), at, size);
    return img;
}

Text& text(Object& parent, std::string name, Vec2 at, Vec2 size, std::string value, float fontSize,
           Color colour = LabelWhite, bool bold = false) {
    Text& t = engine::ui::createText(parent, std::move(name), {}, std::move(value), fontSize, TextAlign::MiddleCenter,
                                     colour);
    if (bold) t.style = engine::FontStyle::Bold;
    centre(t.object(), at, size);
    return t;
}

Image& bar(Object& parent, std::string name, Vec2 at, Vec2 size, Color colour) {
    image(parent, name + " Track", at, size, rgba8(40, 42, 48));
    Image& fill = image(parent, std::move(name), at, size, colour);
    fill.fillMethod = engine::ui::FillMethod::Horizontal;
    fill.fillOrigin = engine::ui::FillOrigin::Left;
    fill.setFillAmount(0.0f);
    return fill;
}

struct Dial {
    Object* face = nullptr;
    Object* labelTemplate = nullptr;
    Object* needle = nullptr;
    Image* needleImage = nullptr;
};

// A round dial: face, a hidden label template with its tick and number child (named
// `textChild`), and the needle with its hub. The template's rect is the whole dial with
// its pivot at the centre, so turning a copy puts its tick and number on the rim.
Dial dial(Object& cluster, const std::string& name, float x, const char* textChild) {
    static const auto face = dialFace(256);
    static const auto needle = needleShape(16, 128);
    static const auto hub = disc(64);
    Dial d;
    Image& faceImg = image(cluster, name + " Dial", {x, DialY}, Vec2(2.0f * DialRadius), Color(1.0f));
    faceImg.image = face;
    d.face = &faceImg.object();

    Object& templ = engine::ui::createRect(*d.face, name + " Label", {}).object();
    centre(templ, Vec2(DialRadius), Vec2(2.0f * DialRadius));
    image(templ, "Tick", {DialRadius, 15.0f}, {3.0f, 12.0f}, LabelWhite);
    text(templ, textChild, {DialRadius, 34.0f}, {44.0f, 20.0f}, "0", 15.0f, LabelWhite, true);
    d.labelTemplate = &templ;

    Image& n = image(*d.face, name + " Needle", Vec2(DialRadius), {9.0f, NeedleLength}, Color(1.0f));
    n.image = needle;
    engine::ui::rectOf(n.object()).pivot = {0.5f, 1.0f};  // turns about the dial centre
    Image& cap = image(n.object(), "Hub", {4.5f, NeedleLength}, {20.0f, 20.0f}, rgba8(60, 62, 70));
    cap.image = hub;
    d.needle = &n.object();
    d.needleImage = &n;
    return d;
}

// The last interval of the car's rev scale in red, inside the rim, under the labels.
void redZone(Object& face, int intervals) {
    static const auto band = dialRing(256, 0.09f);
    if (intervals < 1) return;
    const float sweep = 2.0f * dashboard::Speedometer::MinAngle / float(intervals);
    Image& zone = image(face, "Red Zone", Vec2(DialRadius), Vec2(2.0f * DialRadius - 14.0f), rgba8(220, 40, 30, 220));
    zone.image = band;
    zone.fillMethod = engine::ui::FillMethod::Radial360;
    zone.fillOrigin = engine::ui::FillOrigin::Top;
    zone.fillClockwise = true;
    zone.setFillAmount(sweep / 360.0f);
    // The sweep starts at the top; turn it clockwise to where the last interval begins.
    zone.object().transform().setLocalEulerAngles({0.0f, 0.0f, -(dashboard::Speedometer::MinAngle - sweep)});
}

// Short ticks half-way between the scale labels the dashboard makes at start.
void minorTicks(Object& face, int intervals, float minAngle) {
    if (intervals < 1) return;
    for (int i = 0; i < intervals; ++i) {
        Object& turn = engine::ui::createRect(face, "Minor Tick", {}).object();
        centre(turn, Vec2(DialRadius), Vec2(2.0f * DialRadius));
        turn.transform().setLocalEulerAngles({0.0f, 0.0f, minAngle - 2.0f * minAngle * (float(i) + 0.5f) / float(intervals)});
        image(turn, "Tick", {DialRadius, 12.0f}, {2.0f, 6.0f}, DimGrey);
    }
}

Object& lamp(Object& parent, std::string name, Vec2 at, std::shared_ptr<engine::ui::UiImage> icon, std::string glyph,
             Color colour) {
    if (icon) {
        Image& img = image(parent, std::move(name), at, {26.0f, 26.0f}, colour);
        img.image = std::move(icon);
        img.object().setActive(false);
        return img.object();
    }
    Text& t = text(parent, std::move(name), at, {34.0f, 18.0f}, std::move(glyph), 11.0f, colour, true);
    t.object().setActive(false);
    return t.object();
}

// Reversing guide lines over the rear-view screen: two side lines closing in with
// distance and three cross marks, red nearest the car.
Object& guideLines(Object& screen, Vec2 size) {
    Object& lines = engine::ui::createRect(screen, "Guide Lines", {}).object();
    engine::ui::rectOf(lines).stretch();
    const Color colours[3] = {rgba8(230, 50, 40), rgba8(240, 200, 40), rgba8(60, 210, 80)};
    for (int i = 0; i < 3; ++i) {
        const float y = size.y * (0.82f - 0.25f * float(i));
        const float halfWidth = size.x * (0.36f - 0.07f * float(i));
        for (float side : {-1.0f, 1.0f}) {
            Image& seg = image(lines, "Side", {size.x * 0.5f + side * (halfWidth + 0.035f * size.x * 0.5f), y - 11.0f},
                               {2.5f, 24.0f}, colours[i]);
            seg.object().transform().setLocalEulerAngles({0.0f, 0.0f, side * 14.0f});
            image(lines, "Mark", {size.x * 0.5f + side * (halfWidth - 5.0f), y}, {12.0f, 2.5f}, colours[i]);
        }
    }
    lines.setActive(false);
    return lines;
}

}  // namespace

DashboardHud buildDashboardHud(engine::Scene& scene, int sortOrder) {
    static const auto ring = dialRing(256, 0.05f);
    static const auto headlights = headlightIcons(64);

    DashboardHud hud;
    hud.canvas = &engine::ui::createCanvas(scene, "Dashboard HUD", sortOrder);
    Object& root = hud.canvas->object();
    // On the canvas, not on the cluster: the fuel model and odometer keep running while
    // the interior view hides the cluster.
    auto& speedo = root.addComponent<dashboard::Speedometer>();
    hud.speedometer = &speedo;

    const float side = engine::prefs().getInt(keys::LR) == 1 ? 1.0f : -1.0f;
    Image& panel = engine::ui::createImage(root, "Cluster", {{0.5f, 1.0f}, {side * GapOffset, -4.0f}, PanelSize},
                                           rgba8(12, 14, 18, 235));
    panel.raycastTarget = false;
    Object& cluster = panel.object();
    hud.cluster = &cluster;

    // Sport mode: a red glow around both dials, drawn behind them, and a red badge.
    Object& glow = engine::ui::createRect(cluster, "Sport Glow", {}).object();
    engine::ui::rectOf(glow).stretch();
    for (float x : {RevDialX, SpeedDialX}) image(glow, "Ring", {x, DialY}, Vec2(2.0f * DialRadius + 10.0f), SportRed).image = ring;
    glow.setActive(false);

    // Trip computer along the top edge.
    const char* captions[4] = {"ODOMETER", "TRIP", "AVG CONSUMPTION", "RANGE"};
    Text* values[4]{};
    for (int i = 0; i < 4; ++i) {
        const float x = PanelSize.x * (0.125f + 0.25f * float(i));
        text(cluster, std::string(captions[i]) + " Caption", {x, 9.0f}, {128.0f, 12.0f}, captions[i], 9.0f, DimGrey);
        values[i] = &text(cluster, captions[i], {x, 23.0f}, {128.0f, 16.0f}, "--", 13.0f, LabelWhite, true);
    }
    speedo.totalDistance = values[0];
    speedo.DistanceNow = values[1];
    speedo.consum = values[2];
    speedo.Range = values[3];

    const Dial rev = dial(cluster, "Rev", RevDialX, "RevText");
    const dashboard::CarDash* row = dashboard::carDash(engine::prefs().getInt(keys::Car));
    if (row) {
        redZone(*rev.face, int(row->revNr));
        minorTicks(*rev.face, int(row->revNr), dashboard::Speedometer::MinAngle);
    }
    speedo.RevText = rev.labelTemplate;
    speedo.NeedleTransform = rev.needle;
    text(*rev.face, "Rpm Unit", {DialRadius, DialRadius + 30.0f}, {80.0f, 14.0f}, "x1000 rpm", 10.0f, DimGrey);
    Text& sportBadge = text(*rev.face, "Sport Badge", {DialRadius, DialRadius + 46.0f}, {60.0f, 14.0f}, "SPORT", 11.0f,
                            SportRed, true);
    sportBadge.object().setActive(false);
    speedo.Engine[0] = lamp(*rev.face, "Check Engine", {DialRadius - 16.0f, DialRadius + 68.0f}, nullptr, "ENG", LampAmber);
    speedo.Engine[1] = lamp(*rev.face, "Skid", {DialRadius + 16.0f, DialRadius + 68.0f}, nullptr, "SKID", LampAmber);

    const Dial speed = dial(cluster, "Speed", SpeedDialX, "SpeedText");
    if (row) minorTicks(*speed.face, row->labels, dashboard::Speedometer::MinAngleSpeed);
    speedo.SpeedText = speed.labelTemplate;
    speedo.NeedleTransformSpeed = speed.needle;
    speedo.Speed = text(*speed.face, "Digital Speed", {DialRadius, DialRadius + 44.0f}, {90.0f, 34.0f}, "0", 30.0f,
                        LabelWhite, true);
    speedo.Metrics = text(*speed.face, "Unit", {DialRadius, DialRadius + 66.0f}, {60.0f, 14.0f}, "KM/H", 11.0f, DimGrey);
    speedo.Needels = {rev.needleImage, speed.needleImage};
    speedo.sportAddons = {glow, sportBadge.object()};

    // Between the dials: clock, rev bars around the small screen, lamps, fuel gauge.
    speedo.timeOfDay = text(cluster, "Clock", {CentreX, 52.0f}, {110.0f, 22.0f}, "00:00", 19.0f, LabelWhite, true);
    const Vec2 screenSize{112.0f, 80.0f};
    const float screenY = 116.0f;
    speedo.RevLoad[0] = bar(cluster, "Rev Bar Top", {CentreX, screenY - screenSize.y * 0.5f - 6.0f}, {screenSize.x, 4.0f},
                            RevOrange);
    speedo.RevLoad[1] = bar(cluster, "Rev Bar Bottom", {CentreX, screenY + screenSize.y * 0.5f + 6.0f},
                            {screenSize.x, 4.0f}, RevOrange);
    image(cluster, "Screen Bezel", {CentreX, screenY}, screenSize + Vec2(4.0f), rgba8(70, 74, 82));
    Image& screen = image(cluster, "Screen", {CentreX, screenY}, screenSize, speedo.gpsPlaceholder[0]);
    speedo.gpsImage = screen;
    speedo.backupLines = guideLines(screen.object(), screenSize);
    // A compass in the map's corner: the map turns with the car, so its "N" turns too.
    Image& dial = image(screen.object(), "Compass Dial", {screenSize.x - 12.0f, 12.0f}, {20.0f, 20.0f},
                        rgba8(16, 20, 26, 210));
    text(dial.object(), "North", {10.0f, 4.0f}, {12.0f, 10.0f}, "N", 9.0f, rgba8(230, 70, 60), true);
    dial.object().addComponent<dashboard::Compass>();

    const float lampY = screenY + screenSize.y * 0.5f + 24.0f;
    speedo.Lights[0] = lamp(cluster, "DRL Lamp", {CentreX - 30.0f, lampY}, headlights[1], "", LampGreen);
    speedo.Lights[1] = lamp(cluster, "Low Beam Lamp", {CentreX, lampY}, headlights[2], "", LampGreen);
    speedo.Lights[2] = lamp(cluster, "High Beam Lamp", {CentreX + 30.0f, lampY}, headlights[1], "", LampBlue);

    const float fuelY = lampY + 26.0f;
    text(cluster, "Fuel E", {CentreX - 50.0f, fuelY}, {12.0f, 14.0f}, "E", 11.0f, DimGrey, true);
    text(cluster, "Fuel F", {CentreX + 50.0f, fuelY}, {12.0f, 14.0f}, "F", 11.0f, DimGrey, true);
    speedo.FuelLoad = bar(cluster, "Fuel Gauge", {CentreX, fuelY}, {84.0f, 7.0f}, rgba8(240, 240, 240));
    text(cluster, "Fuel Caption", {CentreX, fuelY + 13.0f}, {60.0f, 11.0f}, "FUEL", 9.0f, DimGrey);

    Object& controls = scene.createObject("UI Controls");
    auto& ui = controls.addComponent<dashboard::CarUIControls>();
    ui.fullSpeedo.emplace_back(cluster);
    ui.allUI.emplace_back(cluster);
    hud.uiControls = &ui;
    return hud;
}

}  // namespace scenes::hud
