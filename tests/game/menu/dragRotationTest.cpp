/*
 * Feeds pointer drags to a pad component and checks the rotation of the object it controls. The
 * pad's own position supplies the axis, the horizontal movement and the frame time supply the
 * angle, and the controlled object is remembered until ChangePlayer() is called.
 */
#include "game/menu/dragRotation.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class dragRotationTest : public gbtest::RuntimeTest {};

TEST_F(dragRotationTest, DragTurnsThePlayerAboutTheMirroredPositionAxisAndChangePlayerRereadsIt) {
  eng::SceneObject *pad = nullptr, *car = nullptr, *other = nullptr;
  dragRotation* drag = nullptr;
  loadScene("MainMenu", [&] {
    pad = eng::SceneObject::create("DragPad");
    // The axis comes from x and the negated y, here (3, -4, 0); z = 7 has no influence.
    pad->transform().setPosition({3, 4, 7});
    car = eng::SceneObject::create("Car");
    other = eng::SceneObject::create("Truck");
    drag = pad->addComponent<dragRotation>();
    drag->player = car;
  });
  step();  // start() takes the player; the frame time is now kDt
  const eng::Quat before = car->transform().rotation();
  drag->onDrag(eng::PointerEvent{{0, 0}, {6, 2}});
  // -(6 px × dt × 10) degrees about (3, -4, 0).
  const float angle = -(6.0f * static_cast<float>(kDt) * 10.0f);
  const eng::Quat expected = eng::Quat::angleAxis(angle, eng::Vec3{3, -4, 0}.normalized()) * before;
  EXPECT_LT(eng::Quat::angle(car->transform().rotation(), expected), 0.01f);
  // 6 px * 1/60 s * 10 is 1 degree; the 2 px of vertical movement add nothing.
  EXPECT_NEAR(eng::Quat::angle(before, car->transform().rotation()), 1.0f, 0.01f);

  drag->player = other;
  drag->onDrag(eng::PointerEvent{{0, 0}, {6, 0}});
  EXPECT_EQ(other->transform().rotation(), eng::Quat::identity()) << "the old player until ChangePlayer()";
  drag->ChangePlayer();
  drag->onDrag(eng::PointerEvent{{0, 0}, {-6, 0}});
  EXPECT_NEAR(eng::Quat::angle(eng::Quat::identity(), other->transform().rotation()), 1.0f, 0.01f);

  eng::destroy(other);
  // The step lets the destruction complete before the next drag arrives.
  step();
  drag->onDrag(eng::PointerEvent{{0, 0}, {6, 0}});  // a destroyed player: nothing happens
}

}  // namespace
}  // namespace gb
