// Scene events: calls in order, destroyed targets skipped, constant and event arguments,
// listeners, and changes made during an invocation.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/core/SceneEvent.h"
#include "engine/core/SceneObject.h"
#include "support/RuntimeFixture.h"

namespace {

using eng::SceneObject;
using ::testing::ElementsAre;
using Trace = std::vector<std::string>;

// Writes each call as the object's name and what was called, into a trace owned by the fixture.
// One shared trace shows the order across targets, and it can still be read after a target is
// destroyed.
class Target : public eng::Component {
 public:
  explicit Target(Trace* trace) : trace_(trace) {}
  void hit() { note("hit"); }
  void say(const std::string& words) { note("say " + words); }
  void value(float v) { note("value " + std::to_string(v)); }

 private:
  void note(const std::string& what) { trace_->push_back(name() + " " + what); }
  Trace* trace_;
};

class SceneEventTest : public gbtest::RuntimeTest {
 protected:
  Target* target(const std::string& name) { return SceneObject::create(name)->addComponent<Target>(&trace); }
  // Hands over the trace and leaves it empty, so each check sees only the calls made since the
  // previous one.
  Trace take() { return std::exchange(trace, {}); }
  Trace trace;
};

TEST_F(SceneEventTest, CallsLiveTargetsInOrder) {
  Target* a = target("A");
  Target* b = target("B");
  eng::SceneEvent ev;
  ev.add(b, &Target::say, "hello");  // a constant argument
  ev.add(a, &Target::hit);
  // The first argument decides how long a call lives: this lambda is skipped once B's object is
  // gone, while the one added with null below is tied to nothing and keeps running.
  ev.add(&b->gameObject(), [this] { trace.push_back("bound to B's object"); });
  ev.add(nullptr, [this] { trace.push_back("unbound"); });
  ev.add(b, &Target::hit);
  ev.invoke();
  EXPECT_THAT(take(), ElementsAre("B say hello", "A hit", "bound to B's object", "unbound", "B hit"));

  eng::destroy(&b->gameObject());
  ev.invoke();
  EXPECT_EQ(take().size(), 5u) << "a target still answers until the end of the frame";
  step();
  ev.invoke();
  EXPECT_THAT(take(), ElementsAre("A hit", "unbound"));
  // Calls to destroyed targets are skipped but stay in the list, so size() is not the number of
  // calls that will run.
  EXPECT_EQ(ev.size(), 5u);
}

TEST_F(SceneEventTest, EventArgumentsReachOperationsBoundWithoutAConstant) {
  Target* a = target("A");
  eng::BasicSceneEvent<float> changed;
  // Three ways to bind with a float event: no constant passes on the event's 0.5, a constant of 2
  // wins over it, and an operation without parameters ignores it.
  changed.add(a, &Target::value);
  changed.add(a, &Target::value, 2.0f);
  changed.add(a, &Target::hit);
  const int id = changed.addListener([this](float v) { trace.push_back("listener " + std::to_string(v)); });
  changed.invoke(0.5f);
  EXPECT_THAT(take(), ElementsAre("A value 0.500000", "A value 2.000000", "A hit", "listener 0.500000"));
  changed.removeListener(id);
  changed.invoke(1.0f);
  EXPECT_THAT(take(), ElementsAre("A value 1.000000", "A value 2.000000", "A hit"));
}

TEST_F(SceneEventTest, ChangesDuringAnInvocationTakeEffectFromTheNextOne) {
  eng::SceneEvent ev;
  int second = 0;
  int self = 0;
  // The listener needs its own id, which is known only after addListener returns. Capturing self
  // by reference lets it read the assigned value when it runs.
  self = ev.addListener([&] {
    trace.push_back("first");
    ev.removeListener(self);
    ev.addListener([this] { trace.push_back("added"); });
  });
  second = ev.addListener([this] { trace.push_back("second"); });
  ev.invoke();
  // The listener added during the call must wait for the next one, and removing the running
  // listener must not make the loop skip the second.
  EXPECT_THAT(take(), ElementsAre("first", "second"));
  ev.invoke();
  EXPECT_THAT(take(), ElementsAre("second", "added"));
  ev.removeListener(second);
  // The listener added earlier is still registered at this point, so clear has something to
  // remove.
  ev.clear();
  ev.invoke();
  EXPECT_THAT(take(), ::testing::IsEmpty());
}

}  // namespace
