/*
 * Assembles a car from primitives: part() places each piece relative to the caller's parent, and
 * the chassis and wheels come back in a CarLook. Chassis, cabin and roof overlap slightly in
 * height so that no gap shows between them. The caller chooses the body and cabin colours; glass,
 * lamps, trim and tyres are fixed here.
 */
#include "services/controller/CarLook.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "services/kit/Part.h"

namespace services::controller {

using services::kit::part;

CarLook buildCarLook(eng::SceneObject* parent, const CarLookColours& colours) {
  const eng::Color trim{0.12f, 0.12f, 0.14f, 1};
  const eng::Color glass{0.45f, 0.62f, 0.78f, 1};
  const eng::Color lamp{1, 0.95f, 0.75f, 1};
  const eng::Color tail{0.95f, 0.1f, 0.08f, 1};
  const eng::Color tyre{0.07f, 0.07f, 0.08f, 1};
  const eng::Color rim{0.72f, 0.74f, 0.78f, 1};
  using eng::MeshKind;

  CarLook look;
  look.chassis = part(parent, "Chassis", MeshKind::Box, {0, 0.62f, 0}, {1.8f, 0.5f, 3.8f}, colours.body);
  part(parent, "Cabin", MeshKind::Box, {0, 1.1f, -0.3f}, {1.5f, 0.48f, 1.9f}, colours.cabin);
  part(parent, "Roof", MeshKind::Box, {0, 1.36f, -0.38f}, {1.42f, 0.06f, 1.5f}, colours.body);
  // The cabin's front face is at z = -0.3 + 0.95 = 0.65 and the pane reaches 0.68, so it stands
  // just in front of it.
  part(parent, "Windscreen", MeshKind::Box, {0, 1.1f, 0.66f}, {1.36f, 0.38f, 0.04f}, glass);
  part(parent, "BumperF", MeshKind::Box, {0, 0.44f, 1.92f}, {1.84f, 0.18f, 0.14f}, trim);
  part(parent, "BumperR", MeshKind::Box, {0, 0.44f, -1.92f}, {1.84f, 0.18f, 0.14f}, trim);
  for (float x : {-0.58f, 0.58f}) {
    part(parent, x < 0 ? "HeadlightL" : "HeadlightR", MeshKind::Box, {x, 0.72f, 1.91f}, {0.4f, 0.14f, 0.04f},
         lamp, true);
    part(parent, x < 0 ? "TailL" : "TailR", MeshKind::Box, {x, 0.72f, -1.91f}, {0.4f, 0.12f, 0.04f}, tail,
         true);
  }
  const struct {
    const char* name;
    float x, z;
  } kWheels[] = {{"WheelFL", -0.86f, 1.25f},
                 {"WheelFR", 0.86f, 1.25f},
                 {"WheelRL", -0.86f, -1.25f},
                 {"WheelRR", 0.86f, -1.25f}};
  for (size_t i = 0; i < 4; ++i) {
    const auto& w = kWheels[i];
    // The centre is one radius up, so the tyre touches the ground at y = 0.
    eng::SceneObject* wheel = part(parent, w.name, MeshKind::Cylinder, {w.x, kCarWheelRadius, w.z},
                                   {2 * kCarWheelRadius, 0.15f, 2 * kCarWheelRadius}, tyre);
    wheel->transform().localRotation = eng::Quat::euler(0, 0, 90);
    // In the wheel's frame (the cylinder is 2 high): across its face (x, z), standing just proud of
    // both sides (y).
    part(wheel, "Spoke", MeshKind::Box, {0, 0, 0}, {0.9f, 2.1f, 0.22f}, rim);
    // ThirdPersonPlayer::animate() steers the first wheels in this order, so kWheels must list the
    // front pair first.
    look.wheels[i] = wheel;
  }
  return look;
}

}  // namespace services::controller
