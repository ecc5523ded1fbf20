#pragma once
// The weapons' effect templates, registered as prefabs:
//   "Effects/Shell"     a spent shell (ShellRemover_Handler on a light rigid body): the player's
//                       gun throws one out at every shot; it lives 0.5 s.
//   "Effects/HitSpark"  a spark where a shot strikes (HitParticles_Enabler): lives 2 s.
//   "Effects/Blast"     a rocket's explosion, a larger flash that swells and fades
//                       (HitParticles_Enabler): lives 2 s.
//   "Effects/Rocket"    the launcher's rocket: a kinematic body with a trigger sphere tagged
//                       "Rocket", RocketFlight, a pulsing trail (TrailRenderer +
//                       TrailEffectManager) and DisableMe removing it 3 s after launch.
namespace eng {
class Runtime;
}

namespace content {

inline constexpr const char* kShellPrefab = "Effects/Shell";
inline constexpr const char* kHitSparkPrefab = "Effects/HitSpark";
inline constexpr const char* kBlastPrefab = "Effects/Blast";
inline constexpr const char* kRocketPrefab = "Effects/Rocket";

void registerWeaponEffects(eng::Runtime& runtime);

}  // namespace content
