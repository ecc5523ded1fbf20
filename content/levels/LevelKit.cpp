/*
 * Turns a LevelPlan into the objects of a playable level under one root. The route's points become
 * a chain of stretches, of which the first is active; reaching a stretch's destination opens the
 * next, and the last holds the goal. Hazards, roadblocks and moving pieces hang under their
 * stretch and appear with it, while traffic, bystanders, drones and props stand under the root
 * from the start. The HUD and the player may not exist yet while buildLevel() runs, so links that
 * come out null are filled by linkLate() when play starts.
 */
#include "content/levels/LevelKit.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/gameplay/Environment.h"
#include "content/gameplay/Sparks.h"
#include "content/kit/Shapes.h"
#include "content/kit/Textures.h"
#include "content/levels/SetPieces.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralClips.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiBuild.h"
#include "game/gameplay/BrightUp.h"
#include "game/gameplay/CustomEvents.h"
#include "game/gameplay/DialogueBoxHandler.h"
#include "game/gameplay/Fight_Tutorial.h"
#include "game/gameplay/FinalDestination.h"
#include "game/gameplay/GCCollector.h"
#include "game/gameplay/GamePlayHud.h"
#include "game/gameplay/HideObject.h"
#include "game/gameplay/Hint_Populate_Data.h"
#include "game/gameplay/LEvelFail.h"
#include "game/gameplay/LevelHandler.h"
#include "game/gameplay/SimpleRotate.h"
#include "game/gameplay/Tutorial_Show_Enabler.h"
#include "game/gameplay/Typewriter.h"
#include "game/gameplay/WaypointVehicle.h"
#include "services/controller/CarLook.h"
#include "services/controller/ThirdPersonCamera.h"
#include "services/controller/ThirdPersonPlayer.h"
#include "services/kit/WaypointMover.h"

namespace content::levels {
namespace {

using eng::Color;
using eng::SceneObject;
using eng::Vec3;
using kit::child;
using kit::paint;
using kit::part;
using kit::trigger;
using kit::yawOf;

constexpr float kMarkerSpacing = 6;    // metres between two road arrows
constexpr float kDestinationSize = 4;  // edge of a destination's trigger box
// Edge of the goal's trigger box, in metres.
constexpr float kGoalSize = 5;

// Glowing arrows on the road from a towards b (not at either end).
void markLeg(SceneObject* stretch, Vec3 a, Vec3 b, Color colour) {
  // The length is measured on the ground but d keeps its height difference, so the markers are
  // evenly spaced on the map and still climb with a sloping leg. Two points above each other would
  // divide by zero, hence the early return. A 30 m leg gets markers at 6, 12, 18 and 24 m, since
  // the loop stops short of 26; a leg of 10 m or less gets none.
  const Vec3 d = b - a;
  const float length = Vec3(d.x, 0, d.z).magnitude();
  if (length < 1e-3f) return;
  const Vec3 dir = d / length;
  const float yaw = yawOf(dir);
  int n = 0;
  // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter): a marker every kMarkerSpacing metres
  for (float s = kMarkerSpacing; s < length - kDestinationSize; s += kMarkerSpacing) {
    SceneObject* m = child(stretch, "Marker" + std::to_string(++n), a + dir * s + Vec3{0, 0.05f, 0});
    // A flat diamond pointing along the leg.
    m->transform().setRotation(eng::Quat::euler(0, yaw, 0) * eng::Quat::euler(0, 45, 0));
    // Scaled flat, the box lies on the road like a painted sign; its 5 cm lift keeps it from
    // sinking into the surface.
    m->transform().localScale = {0.9f, 0.04f, 0.9f};
    paint(m, eng::MeshKind::Box, colour, true);
  }
}

// A ring of four posts around a trigger, so the player sees where to go.
void beacon(SceneObject* o, float size, Color colour, float height) {
  // The corners lie on the edge of the trigger: a size of 4 puts the posts at ±2 m. A box is
  // centred on its position, so each post is raised by half its height to stand on the object's
  // ground.
  const float h = size / 2;
  int i = 0;
  for (Vec3 corner : {Vec3{-h, 0, -h}, Vec3{h, 0, -h}, Vec3{-h, 0, h}, Vec3{h, 0, h}})
    part(o, "Post" + std::to_string(++i), corner + Vec3{0, height / 2, 0}, {0.25f, height, 0.25f}, colour,
         eng::MeshKind::Box, true);
}

// Both ways of arriving lead to the same next stretch: FinalDestination gets it as NextPath for
// the robot, and the CustomEvents listener opens it for the car. The listener hides just the
// destination, so the arrows and hazards of the finished stretch stay in place.
SceneObject* destination(SceneObject* stretch, int index, Vec3 at, SceneObject* next, Color colour) {
  SceneObject* d = child(stretch, "Destination" + std::to_string(index), at);
  trigger(d, {kDestinationSize, 3, kDestinationSize}, {0, 1.5f, 0});
  beacon(d, kDestinationSize, colour, 1.6f);
  auto* fd = d->addComponent<gb::FinalDestination>();
  fd->NextPath = next;
  // The destination counts the robot's body; the car's body reaches it just as well.
  auto* car = d->addComponent<gb::CustomEvents>();
  car->TriggerTagToDetect = services::controller::ThirdPersonPlayer::kCarBodyTag;
  // The next stretch is held through an eng::Ref and tested before use, whereas d is the
  // listener's own object and is captured directly.
  car->TriggerEnterEvent.add(d, [d, next = eng::Ref<SceneObject>(next)] {
    if (next) next->setActive(true);
    d->setActive(false);
  });
  return d;
}

// The win: a robot or car body entering the goal calls complete once, then the goal hides.
void goal(SceneObject* stretch, Vec3 at, Color colour, const std::function<void()>& complete) {
  SceneObject* g = child(stretch, "Goal", at);
  trigger(g, {kGoalSize, 3, kGoalSize}, {0, 1.5f, 0});
  beacon(g, kGoalSize, colour, 2.5f);
  SceneObject* flag = part(g, "Flag", {0, 3.2f, 0}, {1.2f, 1.2f, 0.15f}, colour, eng::MeshKind::Box, true);
  flag->addComponent<gb::SimpleRotate>();
  auto* hide = g->addComponent<gb::HideObject>();
  for (const char* tag : {services::controller::ThirdPersonPlayer::kRobotTag,
                          services::controller::ThirdPersonPlayer::kCarBodyTag}) {
    // A relay watches a single tag, so the robot and the car body each need one. They share the
    // same complete and the same HideObject, so it makes no difference which body arrives.
    auto* relay = g->addComponent<gb::CustomEvents>();
    relay->TriggerTagToDetect = tag;
    relay->TriggerEnterEvent.add(g, complete);
    relay->TriggerEnterEvent.add(hide, &gb::HideObject::Hide);
  }
}

// True when the name begins with kind: "SpikeStrip2" counts as a "SpikeStrip", "OldSpikeStrip"
// does not. Numbered hazards therefore keep their look, and renaming one in a plan can change how
// it is drawn.
bool named(const std::string& name, const char* kind) { return name.rfind(kind, 0) == 0; }

// The drawn parts of a low hazard, made to read as what it is. They stand under "Look/Frame" of
// the hazard's (scaled) box: Look undoes the box's scale, so the parts are laid out in metres with
// the ground at 0 and the hazard's long side along Frame's x.
void hazardLook(SceneObject* o, const Hazard& h, Color colour) {
  const bool spikes = named(h.name, "SpikeStrip");
  const bool cable = named(h.name, "LiveCable");
  const bool oil = named(h.name, "OilSpill");
  // A name of no known kind draws the hazard's whole box in the warning colour. The known kinds
  // leave the box itself unpainted and draw separate parts.
  if (!spikes && !cable && !oil) {
    paint(o, eng::MeshKind::Box, colour, true);
    return;
  }
  SceneObject* look = SceneObject::create("Look", o);
  // Positions here are in units of the scaled box, whose bottom is at -0.5. Multiplied by size.y
  // this comes to half the height down plus kRoadTop, whatever the height.
  look->transform().localPosition = {0, -0.5f + env::kRoadTop / h.size.y, 0};  // on the road's top
  // A box of 4 × 0.5 × 2 gets 0.25, 2 and 0.5 here, and the product with its own scale is 1 on
  // every axis. A size of zero on any axis has no such inverse, so hazards need all three above
  // zero.
  look->transform().localScale = {1 / h.size.x, 1 / h.size.y, 1 / h.size.z};
  SceneObject* frame = SceneObject::create("Frame", look);
  // A box of 2 × 5 m is longer along z, so the frame turns by 90 degrees and length becomes 5,
  // width 2. A square one counts as lying along x.
  const bool alongX = h.size.x >= h.size.z;
  if (!alongX) frame->transform().localRotation = eng::Quat::euler(0, 90, 0);
  const float length = alongX ? h.size.x : h.size.z;
  const float width = alongX ? h.size.z : h.size.x;
  const Color steel{0.78f, 0.8f, 0.85f, 1};
  const Color dark{0.14f, 0.15f, 0.17f, 1};
  if (spikes) {
    // A steel strip with hazard-coloured edges and two rows of steel spikes.
    part(frame, "Base", {0, 0.03f, 0}, {length, 0.06f, width * 0.8f}, dark);
    for (float side : {-1.0f, 1.0f})
      kit::textured(part(frame, side < 0 ? "EdgeL" : "EdgeR", {0, 0.04f, side * width * 0.4f},
                         {length, 0.08f, 0.1f}, colour, eng::MeshKind::Box, true),
                    kit::kHazardStripes);
    // About one spike every 0.32 m, and at least three: a 3.2 m strip gets 10 in a row, a 0.5 m
    // strip gets 3.
    const int perRow = std::max(3, static_cast<int>(std::lround(length / 0.32f)));
    int n = 0;
    for (float row : {-0.18f, 0.18f})
      for (int k = 0; k < perRow; ++k) {
        // Each spike has an equal share of the length and sits a quarter of a share off its
        // middle, left in one row and right in the other, so the rows interlock. On a 3.2 m strip
        // with 10 per row the first spikes are at -1.52 and -1.36 m.
        const float x = -length / 2 + length * (k + 0.5f + (row > 0 ? 0.25f : -0.25f)) / perRow;
        SceneObject* spike =
            part(frame, "Spike" + std::to_string(++n), {x, 0.12f, row * width}, {0.14f, 0.14f, 0.14f}, steel);
        // A weak grey emission instead of the glow flag, which would make the spikes emit their
        // full steel colour.
        spike->getComponent<eng::MeshRenderer>()->material.emission = Color{0.22f, 0.22f, 0.25f, 1};
        // The 0.14 m cube measures about 0.24 m from corner to corner, so with its centre at 0.12
        // m the lowest corner just touches the ground.
        spike->transform().localRotation = eng::Quat::euler(35.26f, 0, 45);  // on a corner: a point up
      }
  } else if (cable) {
    // A fallen cable, broken in the middle, sparking (always live).
    for (float side : {-1.0f, 1.0f}) {
      // Each half is 0.46 of the length, centred 0.24 from the middle, so before it is turned it
      // runs from 0.01 to 0.47. On a 5 m cable that leaves a 10 cm break, where the arc sits.
      SceneObject* piece = part(frame, side < 0 ? "CableL" : "CableR", {side * length * 0.24f, 0.05f, 0},
                                {length * 0.46f, 0.09f, 0.09f}, dark);
      piece->transform().localRotation = eng::Quat::euler(0, side * 9, 0);
      part(frame, side < 0 ? "PlugL" : "PlugR", {side * length * 0.46f, 0.08f, side * 0.12f},
           {0.22f, 0.16f, 0.22f}, steel);
    }
    part(frame, "Arc", {0, 0.06f, 0}, {0.26f, 0.1f, 0.12f}, colour, eng::MeshKind::Box, true);
    const Vec3 sparks[] = {
        {0, 0.2f, 0}, {0.12f, 0.32f, 0.08f}, {-0.14f, 0.26f, -0.06f}, {0.04f, 0.42f, -0.1f}};
    int n = 0;
    for (Vec3 at : sparks)
      part(frame, "Spark" + std::to_string(++n), at, {0.09f, 0.09f, 0.09f}, Color{1, 0.95f, 0.55f, 1},
           eng::MeshKind::Box, true);
    frame->addComponent<Sparks>();
  } else {
    // A black pool with a violet sheen and the drum it ran from.
    const Color pool{0.03f, 0.03f, 0.05f, 1};
    SceneObject* a = part(frame, "Pool", {-0.1f, 0.01f, 0}, {length * 0.75f, 0.006f, width * 0.8f}, pool,
                          eng::MeshKind::Cylinder);
    a->getComponent<eng::MeshRenderer>()->material.emission = Color{0.14f, 0.07f, 0.24f, 1};
    // Its centre lies 6 mm above the first pool's, so the two overlapping discs do not share a
    // plane and flicker.
    part(frame, "Pool2", {length * 0.2f, 0.016f, width * 0.15f}, {length * 0.4f, 0.006f, width * 0.45f}, pool,
         eng::MeshKind::Cylinder);
    SceneObject* drum = part(frame, "Drum", {-length / 2 + 0.05f, 0.26f, -width * 0.25f}, {0.5f, 0.36f, 0.5f},
                             Color{0.5f, 0.13f, 0.08f, 1}, eng::MeshKind::Cylinder);
    // The 90 degrees about z lay the drum on its side; the 0.26 m height of its centre is chosen
    // for that pose.
    drum->transform().localRotation = eng::Quat::euler(0, 30, 90);
  }
}

SceneObject* hazard(SceneObject* stretch, const Hazard& h, Color colour, gb::GamePlayHud* hud) {
  // A hazard's position is the middle of its footprint on the ground, so the box is lifted by half
  // its height.
  SceneObject* o = child(stretch, h.name, h.position + Vec3{0, h.size.y / 2, 0});
  o->transform().localScale = h.size;
  hazardLook(o, h, colour);
  // The collider's size is left alone, so it follows the object's scale and covers the full hazard
  // box, not the outline of the drawn parts.
  o->addComponent<eng::BoxCollider>();
  auto* fail = o->addComponent<gb::LEvelFail>();
  // May be null when the HUD is not in the scene yet; linkLate() then fills it.
  fail->GP = hud;
  return o;
}

// The car object carries the movement, and its two children carry the shapes: Body the solid box
// and the look, FrontSensor a trigger ahead of it. path must not be empty and startIndex must be
// one of its indices, because the car is placed on that waypoint straight away.
SceneObject* trafficCar(SceneObject* parent, int index, const std::vector<eng::Ref<SceneObject>>& path,
                        int startIndex, Color colour, gb::GamePlayHud* hud) {
  SceneObject* car = child(parent, "TrafficCar" + std::to_string(index),
                           path[static_cast<size_t>(startIndex)]->transform().position());
  auto* rb = car->addComponent<eng::Rigidbody>();
  // The WaypointMover sets the car's course, so forces and gravity must not push it off the path.
  rb->isKinematic = true;
  rb->useGravity = false;
  auto* mover = car->addComponent<services::kit::WaypointMover>();
  mover->path = path;
  mover->startIndex = startIndex;
  mover->loopType = services::kit::PathLoop::Loop;

  SceneObject* body = child(car, "Body");
  body->transform().localPosition = {0, 0, 0};  // on the car (child() places in world space)
  // The tag goes on the object with the solid collider, not on the car above it.
  body->tag = gb::WaypointVehicle::kTrafficTag;
  auto* solid = body->addComponent<eng::BoxCollider>();
  solid->size = {1.8f, 1.4f, 3.8f};
  solid->center = {0, 0.85f, 0};
  const services::controller::CarLook look =
      services::controller::buildCarLook(body, {colour, Color{0.15f, 0.2f, 0.25f, 1}});

  SceneObject* sensor = child(car, "FrontSensor");
  sensor->transform().localPosition = {0, 0, 0};  // likewise
  // The sensor spans 2.05 to 4.55 m ahead of the car's centre. The body ends at 1.9 m, so the
  // sensor stays 15 cm clear of the car's own collider.
  trigger(sensor, {1.4f, 1.2f, 2.5f}, {0, 0.8f, 3.3f});

  auto* vehicle = car->addComponent<gb::WaypointVehicle>();
  // One turn per wheel circumference at the traffic's pace: the wheels roll without slipping.
  const float turn =
      2 * 3.14159265f * services::controller::kCarWheelRadius / gb::WaypointVehicle::kDriveSpeed;
  for (SceneObject* wheel : look.wheels) {
    auto* spin = wheel->addComponent<eng::Animator>();
    // The clip starts from the wheel's own rotation, so the wheel keeps the pose buildCarLook()
    // gave it. turn is in seconds: a radius of 0.35 m at 7 m/s, for example, would take 0.31 s for
    // a turn.
    spin->addClip(eng::clips::spin("turn", wheel->transform().localRotation, Vec3::up(), turn));
    spin->play("turn");
    vehicle->wheels.emplace_back(wheel);
  }
  auto* fail = car->addComponent<gb::LEvelFail>();
  fail->GP = hud;
  return car;
}

// Reaches beyond the root: all lights and cameras found in the scene are changed, and the ambient
// light belongs to the RenderSystem, so it outlasts this level until something sets it again.
// buildLevel() calls this before it makes any pieces, so lights that come with those keep their
// own settings.
void applyLook(const LevelLook& look, SceneObject* root) {
  auto lights = eng::Scenes::findObjectsOfType<eng::Light>();
  if (lights.empty()) {
    // A scene without a light gets one here, and it then goes through the same loop as lights that
    // were found.
    SceneObject* sun = child(root, "LevelSun");
    lights.push_back(sun->addComponent<eng::Light>());
  }
  for (eng::Light* l : lights) {
    l->color = look.sun;
    l->intensity = look.sunIntensity;
    l->transform().setRotation(eng::Quat::euler(look.sunAngles));
  }
  for (eng::Camera* c : eng::Scenes::findObjectsOfType<eng::Camera>()) c->backgroundColor = look.sky;
  eng::Runtime::current().system<eng::RenderSystem>().ambientLight = look.ambient;
}

// Made at the first call and shared from then on, so building further levels does not generate the
// click again.
std::shared_ptr<const eng::AudioClip> typingClip() {
  static const auto clip =
      eng::AudioClip::tone("typeClick", 1400, 0.03f, eng::Synth{eng::Wave::Square, 0.15f});
  return clip;
}

// The box runs through a fixed sequence: the Typewriter writes the story, its EndEvent brings up
// the OK button, and the button calls EnableMusic and hides the box.
void storyBox(SceneObject* root, const LevelPlan& plan) {
  auto* canvas = eng::ui::makeCanvas("StoryCanvas", 5, root);
  // Under the top bar, clear of the minimap, the move stick and the action buttons.
  auto* box = eng::ui::makePanel(canvas, "DialogueBox", eng::ui::Place::at({0.5f, 0}, {0, 116}, {700, 200}),
                                 plan.look.dialogue);
  SceneObject* boxObject = &box->gameObject();
  auto* handler = boxObject->addComponent<gb::DialogueBoxHandler>();
  auto* hide = boxObject->addComponent<gb::HideObject>();
  auto* text = eng::ui::makeText(box, "StoryText", eng::ui::Place::fill(24, 18, 24, 60), plan.story, 22,
                                 Color::white(), eng::UiHAlign::Left, eng::UiVAlign::Top);
  SceneObject* textObject = &text->gameObject();
  auto* voice = textObject->addComponent<eng::AudioSource>();
  voice->playOnAwake = false;
  auto* typer = textObject->addComponent<gb::Typewriter>();
  typer->typingSpeed = plan.typingSpeed;
  typer->audioClips.push_back(typingClip());

  if (!plan.hints.empty()) {
    auto* hint = eng::ui::makeText(box, "HintText", eng::ui::Place::fill(24, 132, 240, 14),
                                   "Hint: " + plan.hints.front(), 20, plan.look.marker, eng::UiHAlign::Left,
                                   eng::UiVAlign::Top);
    // The label starts with the first hint; the component receives the whole list.
    hint->gameObject().addComponent<gb::Hint_Populate_Data>()->hint_data = plan.hints;
  }

  // The button is 48 high and sits 12 above the box's lower edge, which matches the margin of 60
  // kept free under the story text. Move or resize one with the other.
  auto* close = eng::ui::makeButton(box, "EnableMusic", eng::ui::Place::at({1, 1}, {-16, -12}, {200, 48}),
                                    "OK", Color{0.95f, 0.75f, 0.2f, 1});
  close->onClick.add(handler, &gb::DialogueBoxHandler::EnableMusic);
  close->onClick.add(hide, &gb::HideObject::Hide);
  SceneObject* closeObject = &close->gameObject();
  // Hidden until the text has finished, so the box cannot be closed halfway through the story.
  closeObject->setActive(false);
  typer->EndEvent.add(closeObject, [closeObject] { closeObject->setActive(true); });
}

// A black screen fading out over the level's first frames.
void fadeIn(SceneObject* root) {
  auto* canvas = eng::ui::makeCanvas("FadeCanvas", 8, root);
  auto* black = eng::ui::makePanel(canvas, "FadeIn", eng::ui::Place::fill(), Color::black());
  // The panel fills the screen, so if it took pointer hits it would block the story's button and
  // the controls beneath it.
  black->raycastTarget = false;
  black->gameObject().addComponent<gb::BrightUp>();
}

// A group object is made just for the lists that have entries. Numbering starts at 1 in each list,
// so the order in the plan decides which number a piece gets.
void setPieces(SceneObject* root, const LevelPlan& plan) {
  if (!plan.bystanders.empty()) {
    SceneObject* group = child(root, "Bystanders");
    int i = 0;
    for (const Bystander& b : plan.bystanders) buildBystander(group, b, ++i);
  }
  if (!plan.drones.empty()) {
    SceneObject* group = child(root, "Drones");
    int i = 0;
    for (const Drone& d : plan.drones) buildDrone(group, d, ++i, plan.look.marker);
  }
  if (!plan.props.empty()) {
    SceneObject* group = child(root, "Props");
    int i = 0;
    for (const Prop& p : plan.props) buildProp(group, p, ++i);
  }
}

// Null while no player is in the scene, which callers must expect.
SceneObject* findPlayerRoot() {
  auto* p = eng::Scenes::findObjectOfType<services::controller::ThirdPersonPlayer>();
  return p ? &p->gameObject() : nullptr;
}

// Reads the route's first two points without checking, which buildLevel() guarantees by turning
// away shorter routes.
void tutorials(SceneObject* root, const LevelPlan& plan) {
  SceneObject* group = child(root, "Tutorials");
  // The fight lesson right at the start: the robot stands in it when play begins.
  const Vec3 start = plan.route.front();
  const Vec3 firstLeg = (plan.route[1] - start).normalized();
  // The box reaches 3 m from its centre to each side, so at 3 m along the leg it still touches the
  // start. Placed any further on, it could leave the robot outside.
  SceneObject* fight = child(group, "FightTutorial", start + firstLeg * 3);
  trigger(fight, {6, 3, 6}, {0, 1.5f, 0});
  auto* ft = fight->addComponent<gb::Fight_Tutorial>();
  // Null if the button does not exist yet; linkLate() looks again.
  ft->kick = eng::Scenes::find("//kick");
  ft->puch = eng::Scenes::find("//puch");
  // The transform lesson where the second leg begins: a car arriving there is held and the
  // transform button animates.
  const Vec3 at = plan.route.size() > 2 ? plan.route[1] + (plan.route[2] - plan.route[1]).normalized() * 6
                                        : plan.route[1];
  // The lesson stands 6 m into the second leg, beyond the first destination's box: a corner at (0,
  // 0, 40) with the next point at (30, 0, 40) gives (6, 0, 40). A route with a single leg has no
  // second one, so there it stands at the goal.
  SceneObject* change = child(group, "TransformTutorial", at);
  trigger(change, {6, 3, 6}, {0, 1.5f, 0});
  auto* te = change->addComponent<gb::Tutorial_Show_Enabler>();
  te->transformButton = eng::Scenes::find("//transformButton");
  te->car = findPlayerRoot();
}

// Links the piece could not make while it was built (nothing of the scene found yet): filled at
// the first frame, when the whole scene stands.
void linkLate(SceneObject* root) {
  gb::GamePlayHud* hud = eng::Scenes::findObjectOfType<gb::GamePlayHud>();
  if (!hud) eng::Log::write("Level: no GamePlayHud in the scene; hazards cannot fail the level");
  // true includes inactive objects. At this moment all stretches but the first are switched off,
  // and without it their hazards would never get a HUD. Links that are already set are kept.
  for (gb::LEvelFail* f : root->getComponentsInChildren<gb::LEvelFail>(true))
    if (!f->GP) f->GP = hud;
  for (gb::Fight_Tutorial* t : root->getComponentsInChildren<gb::Fight_Tutorial>(true)) {
    if (!t->kick) t->kick = eng::Scenes::find("//kick");
    if (!t->puch) t->puch = eng::Scenes::find("//puch");
  }
  for (gb::Tutorial_Show_Enabler* t : root->getComponentsInChildren<gb::Tutorial_Show_Enabler>(true)) {
    if (!t->transformButton) t->transformButton = eng::Scenes::find("//transformButton");
    if (!t->car) t->car = findPlayerRoot();
  }
}

constexpr float kTrafficPiece = 6;  // metres: the longest piece between two waypoints of a loop

// The loop with every stretch longer than kTrafficPiece split evenly (the start index scaled to
// the same waypoint), so that a car can start anywhere along it.
TrafficLoop finelySplit(const TrafficLoop& loop) {
  TrafficLoop out;
  out.cars = loop.cars;
  const size_t n = loop.waypoints.size();
  for (size_t i = 0; i < n; ++i) {
    // Noted before this waypoint's pieces are added, so it is the new index of the same point. In
    // a square with 12 m sides each side becomes 2 pieces, and start index 2 becomes 4.
    if (static_cast<int>(i) == loop.startIndex) out.startIndex = static_cast<int>(out.waypoints.size());
    const Vec3 a = loop.waypoints[i], b = loop.waypoints[(i + 1) % n];
    // A 15 m side gives 3 pieces of 5 m. Two equal waypoints would give 0 pieces, and the minimum
    // of 1 keeps the point.
    const int pieces = std::max(1, static_cast<int>(std::ceil((b - a).magnitude() / kTrafficPiece)));
    // The end point is left out because the next side begins with it; for the last side that is
    // waypoint 0.
    for (int k = 0; k < pieces; ++k) out.waypoints.push_back(a + (b - a) * (static_cast<float>(k) / pieces));
  }
  return out;
}

// Up one lane of the street across the leg at the crossing's junction and down the other.
TrafficLoop crossingLoop(const LevelPlan& plan, const Crossing& c, int legs) {
  // Stretches count from 1, and a number out of range goes to the nearest one; legs must be at
  // least 1.
  const size_t k = static_cast<size_t>(std::clamp(c.stretch, 1, legs));
  const Vec3 a = plan.route[k - 1], b = plan.route[k];
  const Vec3 along = Vec3{b.x - a.x, 0, b.z - a.z}.normalized();
  // A quarter turn on the ground: a leg along +Z gives +X.
  const Vec3 right{along.z, 0, -along.x};
  const Vec3 at = a + (b - a) * c.t;
  constexpr float kLane = 2.5f;
  constexpr float kCityEdge = 88;  // the loop's ends stay on the city's roads
  // The overshoot is measured along an axis and divided by the street's share of that axis to get
  // metres along the street. With the street along x, a junction at x = 60 and a reach of 40, the
  // end at 100 is 12 too far, so the reach becomes 28. The 1e-3 keeps the division finite for a
  // street square to the axis, and the result is never under 8 m.
  auto reachTowards = [&](float sign) {
    float r = c.reach;
    const Vec3 end = at + right * (sign * r);
    if (std::fabs(end.x) > kCityEdge)
      r -= (std::fabs(end.x) - kCityEdge) / std::max(1e-3f, std::fabs(right.x));
    if (std::fabs(end.z) > kCityEdge)
      r -= (std::fabs(end.z) - kCityEdge) / std::max(1e-3f, std::fabs(right.z));
    return std::max(8.0f, r);
  };
  const float left = reachTowards(-1), farRight = reachTowards(1);
  // The order of the corners sets the direction of travel: out to the right in the lane on the
  // leg's far side, back to the left in the near one. The lanes are 5 m apart.
  return TrafficLoop{{at - right * left + along * kLane, at + right * farRight + along * kLane,
                      at + right * farRight - along * kLane, at - right * left - along * kLane},
                     0,
                     c.cars};
}

void placePlayers(Vec3 start, float heading) {
  for (auto* p : eng::Scenes::findObjectsOfType<services::controller::ThirdPersonPlayer>()) {
    p->transform().setPosition(start);
    p->setHeading(heading);
  }
  // Cameras come after the players, so that snap() finds them at their new place.
  for (auto* c : eng::Scenes::findObjectsOfType<services::controller::ThirdPersonCamera>()) {
    c->setOrbitAngle(heading);
    c->snap();
  }
}

}  // namespace

// Builds everything at once; plan is not needed afterwards, because the listeners keep copies of
// the values they use.
void buildLevel(SceneObject& root, const LevelPlan& plan) {
  if (plan.route.size() < 2) {
    eng::Log::write("Level " + root.name() + ": a route needs a start and a goal; the level is empty");
    return;
  }
  gb::GamePlayHud* hud = eng::Scenes::findObjectOfType<gb::GamePlayHud>();
  applyLook(plan.look, &root);

  // The win goes through the level's LevelHandler while the HUD is there to be found now;
  // otherwise the goal looks the HUD up when it is reached.
  SceneObject* handlerObject = child(&root, "LevelHandler");
  auto* handler = handlerObject->addComponent<gb::LevelHandler>();
  // One function covers both cases, so goal() need not know whether a HUD was found.
  std::function<void()> complete;
  if (hud) {
    complete = [handler] { handler->LevelComplete(); };
  } else {
    complete = [] {
      if (auto* h = eng::Scenes::findObjectOfType<gb::GamePlayHud>())
        h->ShowLevelCompleteDialog();
      else
        eng::Log::write("Level: goal reached without a GamePlayHud");
    };
  }

  const Vec3 start = plan.route.front();
  child(&root, "PlayerStart", start);
  SceneObject* links = child(&root, "LevelLinks");
  auto* relay = links->addComponent<gb::CustomEvents>();
  // Players are placed on the created event and links are made on the start event, so the level
  // can be built before either the player or the HUD exists.
  relay->CreatedEvent.add(links, [start, heading = plan.startHeading] { placePlayers(start, heading); });
  relay->OnStartEvent.add(links, [r = &root] { linkLate(r); });

  // The stretches: made first, so each destination can name the next one.
  SceneObject* route = child(&root, "Route");
  // Three points make two legs: Stretch1 ends in a destination that opens Stretch2, and Stretch2
  // ends in the goal.
  const int legs = static_cast<int>(plan.route.size()) - 1;
  std::vector<SceneObject*> stretches;
  for (int k = 1; k <= legs; ++k) stretches.push_back(child(route, "Stretch" + std::to_string(k)));
  // Only the first stretch shows at the start; each destination opens the next one.
  for (size_t k = 1; k < stretches.size(); ++k) stretches[k]->setActive(false);
  for (int k = 1; k <= legs; ++k) {
    SceneObject* s = stretches[static_cast<size_t>(k - 1)];
    const Vec3 a = plan.route[static_cast<size_t>(k - 1)];
    const Vec3 b = plan.route[static_cast<size_t>(k)];
    markLeg(s, a, b, plan.look.marker);
    if (k < legs)
      destination(s, k, b, stretches[static_cast<size_t>(k)], plan.look.marker);
    else
      goal(s, b, plan.look.goal, complete);
  }
  for (const Hazard& h : plan.hazards) {
    // Keeps a mistyped stretch number from reading outside the list: with 3 legs, 0 becomes 1 and
    // 9 becomes 3.
    const int k = std::clamp(h.stretch, 1, legs);
    hazard(stretches[static_cast<size_t>(k - 1)], h, plan.look.hazard, hud);
  }
  int blocks = 0;
  for (const Roadblock& b : plan.roadblocks) {
    const size_t k = static_cast<size_t>(std::clamp(b.stretch, 1, legs));
    buildRoadblock(stretches[k - 1], plan.route[k - 1], plan.route[k], b.t, ++blocks, plan.look.hazard);
  }
  // The pieces on the route, each at a phase of its own from the run's random numbers.
  int pieces = 0;
  // The random draws follow the order of the code: sweeps, wires, patrols, then traffic. An added
  // piece therefore shifts the numbers that later ones get.
  for (const Sweep& sw : plan.sweeps) {
    const size_t k = static_cast<size_t>(std::clamp(sw.stretch, 1, legs));
    buildSweep(stretches[k - 1], plan.route[k - 1], plan.route[k], sw, ++pieces, plan.look.hazard,
               eng::Random::value());
  }
  // Numbering starts again for each kind of piece.
  pieces = 0;
  for (const LiveWire& lw : plan.wires) {
    const size_t k = static_cast<size_t>(std::clamp(lw.stretch, 1, legs));
    buildLiveWire(stretches[k - 1], plan.route[k - 1], plan.route[k], lw, ++pieces, plan.look.hazard,
                  eng::Random::value());
  }
  pieces = 0;
  for (const Patrol& g : plan.patrols) {
    const size_t k = static_cast<size_t>(std::clamp(g.stretch, 1, legs));
    buildPatrol(stretches[k - 1], plan.route[k - 1], plan.route[k], g, ++pieces, plan.look.hazard,
                eng::Random::value());
  }

  // A copy, because the crossings' loops are added to it and the plan is const.
  std::vector<TrafficLoop> loops = plan.traffic;
  for (const Crossing& c : plan.crossings) loops.push_back(crossingLoop(plan, c, legs));
  if (!loops.empty()) {
    SceneObject* traffic = child(&root, "Traffic");
    int pathIndex = 0;
    int carIndex = 0;
    for (const TrafficLoop& given : loops) {
      // A loop needs two points to lead anywhere; a shorter one is left out and takes no path
      // number.
      if (given.waypoints.size() < 2) continue;
      const TrafficLoop loop = finelySplit(given);
      SceneObject* pathObject = child(traffic, "TrafficPath" + std::to_string(++pathIndex));
      std::vector<eng::Ref<SceneObject>> path;
      for (size_t i = 0; i < loop.waypoints.size(); ++i)
        path.emplace_back(child(pathObject, "WP" + std::to_string(i), loop.waypoints[i]));
      const int n = static_cast<int>(path.size());
      const int shift = eng::Random::range(0, n);
      for (int c = 0; c < std::max(1, loop.cars); ++c) {
        // Spreads the cars evenly from a random shift: 12 waypoints, 3 cars, start 0 and shift 5
        // give 5, 9 and 1. Multiplying before dividing keeps the spacing even when n is not a
        // multiple of the cars, and the last % n wraps round the loop. A count of 0 still gives
        // one car.
        const int startIndex = (loop.startIndex + shift + c * n / std::max(1, loop.cars)) % n;
        // carIndex runs on across the loops, so the colours continue from one loop to the next
        // instead of starting over. An empty list gives white and avoids a modulo by zero.
        const Color colour =
            plan.look.traffic.empty()
                ? Color::white()
                : plan.look.traffic[static_cast<size_t>(carIndex) % plan.look.traffic.size()];
        trafficCar(traffic, ++carIndex, path, startIndex, colour, hud);
      }
    }
  }

  setPieces(&root, plan);
  if (plan.tutorials) tutorials(&root, plan);
  storyBox(&root, plan);
  fadeIn(&root);
  root.addComponent<gb::GCCollector>();
}

}  // namespace content::levels
