#include "app/Autoplay.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "content/gameplay/Guard.h"
#include "content/gameplay/PulseHazard.h"
#include "content/gameplay/RocketFlight.h"
#include "content/gameplay/Sweeper.h"
#include "content/levels/SetPieces.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiDriver.h"
#include "game/gameplay/CustomEvents.h"
#include "game/gameplay/FinalDestination.h"
#include "game/gameplay/WaypointVehicle.h"
#include "game/state/PlayerPrefsKeys.h"
#include "game/state/SceneNames.h"
#include "game/state/Wallet.h"
#include "services/ads/Ads.h"
#include "services/controller/ThirdPersonCamera.h"
#include "services/controller/ThirdPersonPlayer.h"

namespace app {
namespace {

constexpr const char* kGameplayScene = gb::scenes::kGameplay;
constexpr int kEpisodes = 3;
constexpr int kLastLevel = 4;  // 0-based index of an episode's last level
constexpr double kTapInterval = 0.3;
constexpr double kStuckAfter = 2.5;
constexpr double kSidestep = 1.2;
constexpr float kLookAhead = 2.5f;     // metres along the leg the robot aims ahead of itself
constexpr float kWalkSpeed = 5;        // the robot's walking speed, metres per second
constexpr float kCarClearance = 3.2f;  // closer than this to a car's centre is a hit
constexpr float kForesight = 1.6f;     // seconds of the paths compared
constexpr float kDeg2Rad = 3.14159265f / 180.0f;
constexpr float kBlastRange = 12;          // metres: a road block this close ahead is blasted
constexpr double kRocketInterval = 1;      // seconds between two rockets at a road block
constexpr float kGuardRange = 9;           // metres: a guard this close ahead is fought
constexpr float kGuardStandOff = 3;        // metres: where the robot stands to shoot
constexpr float kRocketWorthy = 70;        // a guard with more health than this takes a rocket first
constexpr double kShotInterval = 0.16;     // seconds between two shots or kicks
constexpr float kAimSlack = 0.4f;          // metres beside a guard's centre a shot may pass
constexpr double kShotsGiveUp = 3;         // seconds of shots that do not hurt a guard before closing in
constexpr float kWireLookAhead = 2.2f;     // metres: a live wire this close ahead is waited for
constexpr float kWireBand = 1.3f;          // metres either side of a wire's line the robot never stops in
constexpr float kSweeperClearance = 2.8f;  // closer than this to a sweeper's centre is a hit

// The heading movement input is relative to, as the player reads it.
float moveYaw(services::controller::ThirdPersonPlayer* player,
              const std::vector<services::controller::ThirdPersonCamera*>& cameras) {
  if (player) return player->inputYaw();
  if (!cameras.empty()) return cameras.front()->orbitAngle();
  if (eng::Camera* main = eng::Camera::main()) {
    const eng::Vec3 f = main->transform().forward();
    if (std::abs(f.x) + std::abs(f.z) > 1e-3f) return std::atan2(f.x, f.z) / kDeg2Rad;
  }
  return 0;
}

}  // namespace

template <class T>
bool Autoplay::Lookups::KindOf<T>::holds(eng::Component* c) const {
  return eng::componentAs<T>(c) != nullptr;
}

template <class T>
void Autoplay::Lookups::KindOf<T>::add(eng::Component* c) {
  items.push_back(eng::componentAs<T>(c));
}

template <class T>
void Autoplay::Lookups::KindOf<T>::fill(eng::World& w) {
  items = w.findObjectsOfType<T>();
}

uint64_t Autoplay::Lookups::kindsOf(eng::Component* c) {
  const uint32_t id = c->typeId();
  if (id != 0 && id < masks_.size() && (masks_[id] & kKnown)) return masks_[id] & ~kKnown;
  uint64_t mask = 0;
  for (size_t i = 0; i < kinds_.size() && i < kMaskedKinds; ++i)
    if (kinds_[i]->holds(c)) mask |= uint64_t{1} << i;
  if (id == 0) return mask;  // no type of its own: worked out each time
  if (id >= masks_.size()) masks_.resize(id + 1, 0);
  masks_[id] = mask | kKnown;
  return mask;
}

void Autoplay::Lookups::refresh(eng::World& w) {
  if (w.version() == version_) return;
  version_ = w.version();
  paths_.clear();
  // One walk for every kind and name in use: the order of findObjectsOfType and of
  // findByPath("//...").
  for (auto& kind : kinds_) kind->clear();
  walked_.clear();
  for (size_t i = 0; i < names_.size(); ++i) {
    Name& n = names_[i];
    n.known = n.used;
    if (n.used) walked_.push_back(i);
    n.used = false;
  }
  firstNamed_.assign(walked_.size(), nullptr);
  activeNamed_.assign(walked_.size(), nullptr);
  // Bit (length % 64) for each name looked for: most objects' names have none of those lengths.
  uint64_t lengths = 0;
  for (size_t i : walked_) lengths |= uint64_t{1} << (names_[i].name.size() % 64);
  w.visitObjects([&](eng::SceneObject& o) {
    if ((lengths >> (o.name().size() % 64)) & 1)
      for (size_t k = 0; k < walked_.size(); ++k)
        if (!activeNamed_[k] && o.name() == names_[walked_[k]].name) {
          if (!firstNamed_[k]) firstNamed_[k] = &o;
          if (o.activeInHierarchy()) activeNamed_[k] = &o;
        }
    if (!o.activeInHierarchy() || o.destroying()) return true;
    for (const auto& c : o.components()) {
      if (c->destroying()) continue;
      for (uint64_t m = kindsOf(c.get()); m != 0; m &= m - 1)
        kinds_[static_cast<size_t>(std::countr_zero(m))]->add(c.get());
    }
    return true;
  });
  for (size_t k = 0; k < walked_.size(); ++k)
    names_[walked_[k]].found = activeNamed_[k] ? activeNamed_[k] : firstNamed_[k];
  for (size_t i = kMaskedKinds; i < kinds_.size(); ++i) kinds_[i]->fill(w);
}

eng::SceneObject* Autoplay::Lookups::find(eng::World& w, const std::string& path) {
  refresh(w);
  if (path.starts_with("//")) {
    auto it = nameIndex_.find(path);
    if (it == nameIndex_.end()) {
      it = nameIndex_.emplace(path, names_.size()).first;
      names_.push_back({path.substr(2), nullptr});
    }
    Name& n = names_[it->second];
    if (!n.known) {
      n.found = w.findByPath(path);
      n.known = true;
    }
    n.used = true;
    return n.found.get();
  }
  auto it = paths_.find(path);
  if (it == paths_.end()) it = paths_.emplace(path, eng::Ref<eng::SceneObject>(w.findByPath(path))).first;
  return it->second.get();
}

template <class T>
const std::vector<T*>& Autoplay::Lookups::all(eng::World& w) {
  refresh(w);
  static const char tag = 0;  // one per type T
  auto it = kindIndex_.find(&tag);
  if (it == kindIndex_.end()) {
    auto kind = std::make_unique<KindOf<T>>();
    kind->fill(w);
    it = kindIndex_.emplace(&tag, kinds_.size()).first;
    kinds_.push_back(std::move(kind));
    masks_.clear();  // worked out again with the new kind
  }
  return static_cast<const KindOf<T>&>(*kinds_[it->second]).items;
}

bool Autoplay::active(eng::World& w, const std::string& path) {
  eng::SceneObject* o = lookups_.find(w, path);
  return o && o->activeInHierarchy();
}

bool Autoplay::tap(eng::World& w, const std::string& path) {
  return active(w, path) && eng::ui::click(path).ok;
}

void Autoplay::release(eng::Runtime& rt) {
  auto& input = rt.system<eng::InputSystem>();
  input.holdAxis("Horizontal", 0);
  input.holdAxis("Vertical", 0);
}

void Autoplay::report(const char* result, double now, int coins) {
  char line[160];
  std::snprintf(line, sizeof line, "episode %d level %d: %s in %.1f s, coins %d, held %.1f s", levelEpisode_,
                levelIndex_ + 1, result, now - levelStart_, coins, held_);
  out_ << line << std::endl;
  eng::Log::write(line);
}

void Autoplay::step(eng::Runtime& rt) {
  if (finished_) return;
  if (!started_) {
    // A resumed run picks up at the first episode with a level still locked; a one-episode run
    // at that episode's next open level.
    started_ = true;
    episode_ = onlyEpisode_ ? onlyEpisode_ : kEpisodes;
    for (int e = 1; e <= kEpisodes && !onlyEpisode_; ++e)
      if (eng::Prefs::getInt(gb::keys::clearLevelsModeKey(e), gb::keys::kClearLevelsMode0Default) <
          kLastLevel) {
        episode_ = e;
        break;
      }
  }
  const double now = rt.clock().unscaledTime;
  // An ad on screen: close it as a player would.
  if (services::ads::installed() &&
      services::ads::fullScreenFormat() != services::ads::FullScreenFormat::None) {
    if (now >= nextClick_) {
      services::ads::closeFullScreen();
      nextClick_ = now + kTapInterval;
    }
    return;
  }
  if (rt.world().activeSceneName() == kGameplayScene) {
    stepLevel(rt, now);
    return;
  }
  if (inLevel_) {
    // Left the level: a win on an episode's last level goes home without a dialog.
    inLevel_ = false;
    release(rt);
    if (!levelDone_) {
      const int gained = gb::Wallet::balance() - coinsAtStart_;
      if (gained > 0) {
        ++won_;
        coins_ += gained;
        report("won", now, gained);
        if (levelIndex_ >= kLastLevel) episode_ = levelEpisode_ + 1;
      } else {
        ++failed_;
        report("failed", now, 0);
      }
      levelDone_ = true;
    }
    if (episode_ > (onlyEpisode_ ? onlyEpisode_ : kEpisodes)) {
      finished_ = true;
      return;
    }
  }
  stepMenu(rt, now);
}

void Autoplay::stepMenu(eng::Runtime& rt, double now) {
  if (now < nextClick_) return;
  eng::World& w = rt.world();
  const int open =
      eng::Prefs::getInt(gb::keys::clearLevelsModeKey(episode_), gb::keys::kClearLevelsMode0Default);
  const int mode = gb::keys::Mode.get();
  const bool tapped = (mode == episode_ && tap(w, "//selectLevelBtn" + std::to_string(open))) ||
                      tap(w, "//gotoLevelSelection" + std::to_string(episode_)) ||
                      tap(w, "//selectVahicleBtn") || tap(w, "//gotoVahicleSelection");
  if (tapped) nextClick_ = now + kTapInterval;
}

void Autoplay::stepLevel(eng::Runtime& rt, double now) {
  eng::World& w = rt.world();
  const double frameTime = now - lastFrame_;
  lastFrame_ = now;
  if (!inLevel_) {
    inLevel_ = true;
    levelDone_ = false;
    levelStart_ = now;
    coinsAtStart_ = gb::Wallet::balance();
    levelEpisode_ = gb::keys::Mode.get();
    levelIndex_ = gb::keys::SelectedLevel.get();
    lastProgress_ = now;
    bestDistance_ = 1e9f;
    sidestepUntil_ = 0;
    hasTarget_ = false;
    // Nothing seen in an earlier level counts here (a new object may reuse an old one's address).
    fought_ = nullptr;
    carPositions_.clear();
    held_ = 0;
  }
  const int coins = gb::Wallet::balance();
  if (!levelDone_ && coins > coinsAtStart_) {
    levelDone_ = true;
    ++won_;
    coins_ += coins - coinsAtStart_;
    report("won", now, coins - coinsAtStart_);
    release(rt);
    if (levelIndex_ >= kLastLevel) episode_ = levelEpisode_ + 1;
  }
  if (active(w, "//LevelComplete")) {
    release(rt);
    if (now >= nextClick_) {
      const bool last = levelIndex_ >= kLastLevel;
      if (tap(w, last ? "//OnHomePressed" : "//OnNextPressed")) nextClick_ = now + kTapInterval;
    }
    return;
  }
  if (active(w, "//LevelFail")) {
    release(rt);
    if (!levelDone_) {
      levelDone_ = true;
      ++failed_;
      report("failed", now, 0);
    }
    if (now >= nextClick_ && tap(w, "//OnRestartPressed")) nextClick_ = now + kTapInterval;
    return;
  }
  if (levelDone_) return;
  if (active(w, "//DialogueBox")) {
    release(rt);
    if (now >= nextClick_ && tap(w, "//EnableMusic")) nextClick_ = now + kTapInterval;
    return;
  }
  walkingOn_ = false;
  steer(rt, now);
  if (!walkingOn_) held_ += frameTime;
}

void Autoplay::steer(eng::Runtime& rt, double now) {
  eng::World& w = rt.world();
  const auto& players = lookups_.all<services::controller::ThirdPersonPlayer>(w);
  auto* player = players.empty() ? nullptr : players.front();
  if (!player) return release(rt);
  const eng::Vec3 at = player->transform().position();
  // The next active destination, else the goal.
  bool found = false;
  eng::Vec3 target;
  float best = 1e30f;
  for (gb::FinalDestination* d : lookups_.all<gb::FinalDestination>(w)) {
    const eng::Vec3 p = d->transform().position();
    const float dx = p.x - at.x, dz = p.z - at.z;
    if (dx * dx + dz * dz < best) {
      best = dx * dx + dz * dz;
      target = p;
      found = true;
    }
  }
  if (!found) {
    eng::SceneObject* goal = lookups_.find(w, "//Goal");
    if (!goal || !goal->activeInHierarchy()) return release(rt);
    target = goal->transform().position();
  }
  // Follow the leg from the destination reached last to this one, back on its line: the route's
  // hazards lie beside the line, so cutting a corner walks into them.
  if (!hasTarget_ || std::abs(target.x - target_.x) + std::abs(target.z - target_.z) > 0.5f) {
    legStart_ = hasTarget_ ? target_ : at;
    target_ = target;
    hasTarget_ = true;
  }
  const float sx0 = target.x - legStart_.x, sz0 = target.z - legStart_.z;
  const float len = std::sqrt(sx0 * sx0 + sz0 * sz0);
  float aimX = target.x, aimZ = target.z;
  if (len > 1e-3f) {
    const float ux = sx0 / len, uz = sz0 / len;
    const float along = std::clamp((at.x - legStart_.x) * ux + (at.z - legStart_.z) * uz, 0.0f, len);
    const float ahead = std::min(along + kLookAhead, len);
    aimX = legStart_.x + ux * ahead;
    aimZ = legStart_.z + uz * ahead;
  }
  float dx = aimX - at.x, dz = aimZ - at.z;
  const float aimDist = std::sqrt(dx * dx + dz * dz);
  if (aimDist > 1e-3f) {
    dx /= aimDist;
    dz /= aimDist;
  }
  const float dist = std::sqrt((target.x - at.x) * (target.x - at.x) + (target.z - at.z) * (target.z - at.z));
  // Progress towards the current target; a target change counts as progress.
  if (dist < bestDistance_ - 0.25f || dist > bestDistance_ + 8) {
    bestDistance_ = dist;
    lastProgress_ = now;
  }
  if (now - lastProgress_ > kStuckAfter && now >= sidestepUntil_) {
    sidestepUntil_ = now + kSidestep;
    sidestepSign_ = -sidestepSign_;
    lastProgress_ = now + kSidestep;
    bestDistance_ = 1e9f;
  }
  if (now < sidestepUntil_) {
    // Half sideways, half forwards.
    const float sx = dz * sidestepSign_, sz = -dx * sidestepSign_;
    dx = 0.4f * dx + 0.9f * sx;
    dz = 0.4f * dz + 0.9f * sz;
  }
  auto& input = rt.system<eng::InputSystem>();
  const auto& cameras = lookups_.all<services::controller::ThirdPersonCamera>(w);
  const float yawNow = moveYaw(player, cameras) * kDeg2Rad;
  // Holds the stick towards the world direction (x, z) at `amount`.
  // Movement is fwd * Vertical + right * Horizontal with right = (fwd.z, 0, -fwd.x).
  auto walk = [&](float x, float z, float amount) {
    const float fx = std::sin(yawNow), fz = std::cos(yawNow);
    input.holdAxis("Vertical", amount * (x * fx + z * fz));
    input.holdAxis("Horizontal", amount * (x * fz - z * fx));
  };
  // Along the leg (the aim, on a leg of no length).
  float ux = dx, uz = dz;
  if (len > 1e-3f) ux = sx0 / len, uz = sz0 / len;

  // Traffic and sweepers: each one's motion is read from frame to frame; blockedAhead when
  // walking on would meet one within the next moments, blockedHere when standing still would.
  carsNow_.clear();
  const float frameDt = static_cast<float>(now - lastSteer_);
  bool blockedAhead = false, blockedHere = false;
  eng::Vec3 threat;  // where the nearest threat to the robot's place passes
  float threatDistance = 1e9f;
  auto foresee = [&](eng::Vec3 c, eng::Vec3 v, float clearance) {
    // Out of reach for the whole foresight (a metre spare for rounding): it can block nothing.
    const float reach =
        (std::sqrt(v.x * v.x + v.z * v.z) + kWalkSpeed * std::sqrt(dx * dx + dz * dz)) * (kForesight + 0.1f) +
        clearance + 1;
    if ((at.x - c.x) * (at.x - c.x) + (at.z - c.z) * (at.z - c.z) > reach * reach) return;
    // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter): tenth-of-a-second steps of foresight
    for (float tau = 0; tau <= kForesight; tau += 0.1f) {
      const float cx = c.x + v.x * tau, cz = c.z + v.z * tau;
      const float mx = at.x + dx * kWalkSpeed * tau - cx, mz = at.z + dz * kWalkSpeed * tau - cz;
      const float hx = at.x - cx, hz = at.z - cz;
      if (mx * mx + mz * mz < clearance * clearance) blockedAhead = true;
      if (hx * hx + hz * hz < clearance * clearance) {
        blockedHere = true;
        if (hx * hx + hz * hz < threatDistance) threatDistance = hx * hx + hz * hz, threat = {cx, 0, cz};
      }
    }
  };
  for (gb::WaypointVehicle* car : lookups_.all<gb::WaypointVehicle>(w)) {
    const eng::Vec3 c = car->transform().position();
    carsNow_.emplace_back(car, c);
    eng::Vec3 v;
    const auto it = std::find_if(carPositions_.begin(), carPositions_.end(),
                                 [car](const auto& seen) { return seen.first == car; });
    if (it != carPositions_.end() && frameDt > 1e-4f && frameDt < 0.5f)
      v = (c - it->second) * (1.0f / frameDt);
    // A car standing still may drive off at any moment: reckoned as driving on.
    if (v.magnitude() < 0.5f) v = car->transform().forward() * gb::WaypointVehicle::kDriveSpeed;
    foresee(c, v, kCarClearance);
  }
  for (content::Sweeper* sweeper : lookups_.all<content::Sweeper>(w))
    foresee(sweeper->transform().position(), sweeper->velocity(), kSweeperClearance);
  carPositions_.swap(carsNow_);
  lastSteer_ = now;

  // Live wires across the leg, by their distance ahead along it.
  const auto& wires = lookups_.all<content::PulseHazard>(w);
  auto wireAhead = [&](const content::PulseHazard* wire, float& ahead) {
    const eng::Vec3 p = wire->transform().position();
    ahead = (p.x - at.x) * ux + (p.z - at.z) * uz;
    return std::abs((p.x - at.x) * uz - (p.z - at.z) * ux) <= content::levels::kAcrossHalf + 2;
  };
  // A wire within reach on the side `sign` of the robot (1 ahead, -1 behind) that is live or
  // about to be.
  auto wireThreatens = [&](float sign) {
    for (content::PulseHazard* wire : wires) {
      float ahead = 0;
      if (!wireAhead(wire, ahead)) continue;
      const float d = ahead * sign;
      if (d > -kWireBand && d < kWireBand + 1.5f && (wire->isLive() || wire->secondsToChange() < 1))
        return true;
    }
    return false;
  };
  // Standing across a wire: never stop there; finish crossing it.
  for (content::PulseHazard* wire : wires) {
    float ahead = 0;
    if (!wireAhead(wire, ahead) || std::abs(ahead) >= kWireBand) continue;
    lastProgress_ = now;
    walkingOn_ = true;
    return walk(ux, uz, 1);
  }
  if (blockedHere) {
    // Out of the threat's way along the leg: forwards when it passes behind, else back; not
    // onto a wire that is live.
    lastProgress_ = now;  // dodging traffic is not being stuck
    float side = (at.x - threat.x) * ux + (at.z - threat.z) * uz >= 0 ? 1.0f : -1.0f;
    if (wireThreatens(side) && !wireThreatens(-side)) side = -side;
    return walk(ux * side, uz * side, 1);
  }

  if (len > 1e-3f) {
    // A road block ahead on this leg: stop short of it and fire rockets until it is down.
    for (gb::CustomEvents* relay : lookups_.all<gb::CustomEvents>(w)) {  // a tap ends the walk
      if (relay->TriggerTagToDetect != content::RocketFlight::kRocketTag) continue;
      const eng::Vec3 p = relay->transform().position();
      const float ahead = (p.x - at.x) * ux + (p.z - at.z) * uz;
      const float lateral = std::abs((p.x - at.x) * uz - (p.z - at.z) * ux);
      if (ahead <= 0 || ahead > kBlastRange || lateral > content::levels::kRoadblockWidth / 2 + 0.5f)
        continue;
      lastProgress_ = now;  // waiting for the blast is not being stuck
      const eng::Vec3 f = player->transform().forward();
      if (f.x * ux + f.z * uz < 0.95f) return walk(ux, uz, 0.2f);  // turn to face it with a nudge
      release(rt);
      if (now >= nextRocket_ && tap(w, "//rocketLauncher_Clicked")) nextRocket_ = now + kRocketInterval;
      return;
    }
    // A guard holding the leg ahead: stand off, face it and shoot it down (a tough one takes a
    // rocket first); too close, back away from its blows.
    for (content::Guard* guard : lookups_.all<content::Guard>(w)) {
      if (!guard->alive() || !guard->isActiveAndEnabled()) continue;
      const eng::Vec3 p = guard->transform().position();
      const float ahead = (p.x - at.x) * ux + (p.z - at.z) * uz;
      const float lateral = std::abs((p.x - at.x) * uz - (p.z - at.z) * ux);
      if (ahead <= -0.5f || ahead > kGuardRange || lateral > content::levels::kAcrossHalf + 1) continue;
      lastProgress_ = now;  // fighting is not being stuck
      float gx = p.x - at.x, gz = p.z - at.z;
      const float gd = std::sqrt(gx * gx + gz * gz);
      if (gd > 1e-3f) gx /= gd, gz /= gd;
      // Shots that do not tell (something in the line of fire): close in and kick instead.
      if (guard != fought_ || guard->health < foughtHealth_) {
        fought_ = guard;
        foughtHealth_ = guard->health;
        foughtSince_ = now;
      }
      // Closing in never crosses a sweeper's path or a wire on the way.
      bool clearToIt = true;
      for (content::Sweeper* sweeper : lookups_.all<content::Sweeper>(w)) {
        const eng::Vec3 q = sweeper->transform().position();
        const float d = (q.x - at.x) * ux + (q.z - at.z) * uz;
        if (d > -1 && d < gd) clearToIt = false;
      }
      for (content::PulseHazard* wire : wires) {
        float d = 0;
        if (wireAhead(wire, d) && d > -kWireBand && d < gd) clearToIt = false;
      }
      const double stale = now - foughtSince_;  // since its health last fell
      const bool closeIn = stale > kShotsGiveUp && clearToIt;
      if (gd < (closeIn ? 1.5f : kGuardStandOff - 1)) return walk(-gx, -gz, 1);
      if (closeIn && gd > 1.9f) return walk(gx, gz, 0.5f);
      const eng::Vec3 f = player->transform().forward();
      // Facing it closely enough that a shot along the robot's heading strikes it.
      const float aim = gd / std::sqrt(gd * gd + kAimSlack * kAimSlack);
      if (f.x * gx + f.z * gz < std::max(aim, 0.97f)) return walk(gx, gz, 0.2f);
      release(rt);
      if (now >= nextShot_) {
        // A rocket that told (or the first); after one that struck something else, shots.
        const bool rocket = guard->health > kRocketWorthy && now >= nextRocket_ && stale < 1.5;
        if (rocket && tap(w, "//rocketLauncher_Clicked")) {
          nextRocket_ = now + kRocketInterval;
          nextShot_ = now + kRocketInterval;
        } else if (tap(w, gd < 1.9f ? "//kick" : "//fire")) {
          nextShot_ = now + kShotInterval;
        }
      }
      return;
    }
    // A live wire across the leg: wait short of it until it is dead for long enough to cross,
    // and the way beyond is clear.
    for (content::PulseHazard* wire : wires) {
      float ahead = 0;
      if (!wireAhead(wire, ahead) || ahead <= 0 || ahead > kWireLookAhead) continue;
      const float need = (ahead + kWireBand) / kWalkSpeed + 0.3f;
      if (wire->isLive() || wire->secondsToChange() < need || blockedAhead) {
        lastProgress_ = now;
        if (ahead < kWireBand + 0.3f) return walk(-ux, -uz, 1);
        return release(rt);
      }
    }
  }
  if (blockedAhead) {
    lastProgress_ = now;  // waiting for traffic is not being stuck
    return release(rt);
  }
  walkingOn_ = now >= sidestepUntil_;
  walk(dx, dz, 1);
}

void Autoplay::printTotal(eng::Runtime& rt) {
  char done[48] = "";
  if (finished_ && onlyEpisode_)
    std::snprintf(done, sizeof done, " (all levels of episode %d won)", onlyEpisode_);
  else if (finished_)
    std::snprintf(done, sizeof done, " (all levels won)");
  char line[200];
  std::snprintf(line, sizeof line, "autoplay: %d won, %d failed, coins %d, %.1f s%s", won_, failed_, coins_,
                rt.clock().unscaledTime, done);
  out_ << line << std::endl;
  eng::Log::write(line);
}

}  // namespace app
