#pragma once
// The autoplay bot (--autoplay): plays the game like a player, one call of step() before every
// frame. In the menus it closes full-screen ads and clicks through to the next open level of the
// episode it is on (stored "clearLevelsMode0<e>"; after an episode's last level, the next
// episode). In a level it closes the story box, walks the robot towards the nearest active
// destination (else the goal) with the "Horizontal"/"Vertical" axes, stops short of a road block
// on its way and fires the rocket launcher until the block is down, and on the level-complete
// dialog presses next (home after an episode's last level), on the level-failed dialog restart.
// On its way it waits for gaps in the traffic, for a sweeper to pass and for a live wire to die,
// never standing across a wire or in a car's way, and fights the guards that hold the road.
// Each level's end prints one line to the given stream and writes it to the log (so driver
// scripts can `expect log` it): the outcome, the level's time, the coins gained and the time it
// was held up (waiting, dodging, fighting, blasting) rather than walking on; printTotal() does
// the same with the run's total.
// Given one episode, the bot plays that episode only: from its next open level through its last.
// Main thread, between frames.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
class Component;
class Runtime;
class SceneObject;
class World;
}  // namespace eng

namespace app {

// One per run: its fields are grouped by what they are for, not packed by size.
class Autoplay {  // NOLINT(clang-analyzer-optin.performance.Padding)
 public:
  // onlyEpisode 1..3: that episode only; 0: every episode in turn.
  explicit Autoplay(std::ostream& out, int onlyEpisode = 0) : out_(out), onlyEpisode_(onlyEpisode) {}

  void step(eng::Runtime& runtime);
  // True once the last level of the episodes played (every episode, or the one given) is won.
  bool finished() const { return finished_; }
  void printTotal(eng::Runtime& runtime);

 private:
  void stepMenu(eng::Runtime& runtime, double now);
  void stepLevel(eng::Runtime& runtime, double now);
  void steer(eng::Runtime& runtime, double now);
  void release(eng::Runtime& runtime);
  void report(const char* result, double now, int coins);

  // What the bot looks up every frame, looked up again only when the world's objects changed
  // (World::version()): the same answers as asking the world each time. After a change, one walk
  // of the world answers again for every kind of component and every "//Name" asked for so far. A
  // list returned is filled again at the next lookup after a change (an object destroyed, a scene
  // loaded, ...).
  class Lookups {
   public:
    eng::SceneObject* find(eng::World& w, const std::string& path);
    // World::findObjectsOfType<T>().
    template <class T>
    const std::vector<T*>& all(eng::World& w);

   private:
    struct Kind {
      virtual ~Kind() = default;
      virtual bool holds(eng::Component* c) const = 0;  // c is one of this kind
      virtual void add(eng::Component* c) = 0;
      virtual void fill(eng::World& w) = 0;  // on its own, from a walk of the world
      virtual void clear() = 0;
    };
    template <class T>
    struct KindOf final : Kind {
      std::vector<T*> items;
      bool holds(eng::Component* c) const override;
      void add(eng::Component* c) override;
      void fill(eng::World& w) override;
      void clear() override { items.clear(); }
    };
    // A "//Name" path: the first object of that name active in the hierarchy, else the first one.
    // Answered again in the walk after a change while in use (asked for since the walk before);
    // one not in use is looked up on its own when next asked for.
    struct Name {
      std::string name;  // without the "//"
      eng::Ref<eng::SceneObject> found;
      bool known = false;  // found is this version's answer
      bool used = false;   // asked for since the last walk
    };
    static constexpr size_t kMaskedKinds = 63;  // kinds told apart by a type's mask; later ones fill()
    static constexpr uint64_t kKnown = uint64_t{1} << 63;
    void refresh(eng::World& w);
    uint64_t kindsOf(eng::Component* c);  // bit i: one of kinds_[i]
    uint64_t version_ = 0;
    std::vector<std::unique_ptr<Kind>> kinds_;
    std::unordered_map<const void*, size_t> kindIndex_;  // by a tag per type
    std::vector<uint64_t> masks_;                        // by component type id; kKnown once worked out
    std::vector<Name> names_;
    std::unordered_map<std::string, size_t> nameIndex_;        // by the whole path
    std::vector<size_t> walked_;                               // scratch of a walk: the names in use
    std::vector<eng::SceneObject*> firstNamed_, activeNamed_;  // and what it found, in that order
    std::unordered_map<std::string, eng::Ref<eng::SceneObject>> paths_;  // other paths, this version
  };
  bool active(eng::World& w, const std::string& path);
  bool tap(eng::World& w, const std::string& path);
  Lookups lookups_;

  std::ostream& out_;
  int onlyEpisode_ = 0;
  bool started_ = false;
  int episode_ = 1;  // the episode the bot plays through
  bool inLevel_ = false;
  bool levelDone_ = false;  // this attempt's result is printed
  int levelEpisode_ = 0, levelIndex_ = 0;
  double levelStart_ = 0;
  int coinsAtStart_ = 0;
  double nextClick_ = 0;  // clicks are spaced like a player's taps
  // The leg being walked: from legStart_ to target_.
  bool hasTarget_ = false;
  eng::Vec3 legStart_, target_;
  // The traffic seen last frame, by car.
  std::vector<std::pair<const void*, eng::Vec3>> carPositions_;
  std::vector<std::pair<const void*, eng::Vec3>> carsNow_;  // this frame's, kept for its capacity
  double lastSteer_ = 0;
  // Getting unstuck: when the robot makes no progress, it sidesteps for a while.
  double lastProgress_ = 0;
  float bestDistance_ = 1e9f;
  double sidestepUntil_ = 0;
  double nextShot_ = 0;
  const void* fought_ = nullptr;  // the guard being fought, its health and since when it has it
  float foughtHealth_ = 0;
  double foughtSince_ = 0;
  double nextRocket_ = 0;  // road blocks: rockets are fired a second apart
  int sidestepSign_ = 1;
  // The time this level the bot was held up (waiting, dodging, fighting, blasting, getting
  // unstuck) rather than walking on along the route; walkingOn_ is this frame's answer.
  double held_ = 0;
  bool walkingOn_ = false;
  double lastFrame_ = 0;
  // Totals.
  int won_ = 0, failed_ = 0, coins_ = 0;
  bool finished_ = false;
};

}  // namespace app
