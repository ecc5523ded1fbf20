#pragma once
// The autoplay bot (--autoplay): plays the game like a player, one call of step() before every
// frame. In the menus it closes full-screen ads and clicks through to the next open level of the
// episode it is on (stored "clearLevelsMode0<e>"; after an episode's last level, the next
// episode). In a level it closes the story box, walks the robot towards the nearest active
// destination (else the goal) with the "Horizontal"/"Vertical" axes, stops short of a road block
// on its way and fires the rocket launcher until the block is down, and on the level-complete
// dialog presses next (home after an episode's last level), on the level-failed dialog restart.
// Each level's end prints one line to the given stream and writes it to the log (so driver
// scripts can `expect log` it); printTotal() does the same with the run's total.
// Given one episode, the bot plays that episode only: from its next open level through its last.
// Main thread, between frames.
#include <ostream>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
class Runtime;
class SceneObject;
class World;
}  // namespace eng

namespace app {

class Autoplay {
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
  // (World::version()): the same answers as asking the world each time. A list returned stays
  // valid until the next lookup after a change (an object destroyed, a scene loaded, ...).
  class Lookups {
   public:
    eng::SceneObject* find(eng::World& w, const std::string& path);
    // World::findObjectsOfType<T>().
    template <class T>
    const std::vector<T*>& all(eng::World& w);

   private:
    struct List {
      virtual ~List() = default;
    };
    template <class T>
    struct ListOf final : List {
      std::vector<T*> items;
    };
    void refresh(eng::World& w);
    uint64_t version_ = 0;
    std::unordered_map<std::string, eng::Ref<eng::SceneObject>> paths_;
    std::unordered_map<const void*, std::unique_ptr<List>> types_;  // by a tag per type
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
  std::unordered_map<const void*, eng::Vec3> carPositions_;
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
  // Totals.
  int won_ = 0, failed_ = 0, coins_ = 0;
  bool finished_ = false;
};

}  // namespace app
