/*
 * Sets each kind of Animator parameter and reads it back, then checks the history of calls. A
 * trigger can be consumed once, and an unset float reads as 0.
 */
#include "engine/render/Animator.h"

#include <gtest/gtest.h>

namespace {

TEST(AnimatorTest, RecordsParametersAndTriggers) {
  eng::Animator animator;
  animator.play("Idle");
  animator.setTrigger("Jump");
  animator.setBool("Grounded", true);
  animator.setFloat("Speed", 3.5f);
  animator.setInteger("Gear", 2);
  EXPECT_EQ(animator.currentState(), "Idle");
  EXPECT_TRUE(animator.isTriggerSet("Jump"));
  EXPECT_TRUE(animator.consumeTrigger("Jump"));
  EXPECT_FALSE(animator.consumeTrigger("Jump"));
  EXPECT_TRUE(animator.getBool("Grounded"));
  EXPECT_EQ(animator.getFloat("Speed"), 3.5f);
  EXPECT_EQ(animator.getInteger("Gear"), 2);
  EXPECT_EQ(animator.getFloat("Unset"), 0);
  // The five setters, play included, are recorded in call order, so index 3 is setFloat; reads and
  // consumed triggers add no entry.
  ASSERT_EQ(animator.history().size(), 5u);
  EXPECT_EQ(animator.history()[3].name, "Speed");
  EXPECT_EQ(animator.history()[3].value, 3.5f);
  for (int i = 0; i < 300; ++i) animator.setFloat("Speed", 1);
  EXPECT_EQ(animator.history().size(), eng::Animator::kHistory);
}

}  // namespace
