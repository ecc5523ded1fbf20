#pragma once
// GenericSingletonClass<T>: a component base that gives the derived component T one shared
// instance, found or created on demand, that survives scene loads. Derive as
// `class AnalyticsManager : public GenericSingletonClass<AnalyticsManager>`. Main thread only.
//
//  - Instance(): the registered T; when none is registered, the first active T in the loaded
//    scenes is registered, and when there is none either, a new object named after T (its class
//    name without namespace) is created with a T added, which registers itself as it wakes. Later
//    calls return the same T while it lives.
//  - awake() (a derived class that extends it calls this base first): marks the object to survive
//    scene loads, then, when another T is already registered, destroys its own object (at the end
//    of the frame) and stops; otherwise registers itself.
// The registration is one per T and a per-run static: an app restart clears it.
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/RunStatic.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace gb {

// The readable class name of a type, without namespaces ("gb::AnalyticsManager" gives
// "AnalyticsManager").
std::string readableTypeName(const std::type_info& type);

template <class T>
class GenericSingletonClass : public eng::Component {
 public:
  static T* Instance() {
    eng::Ref<T>& registered = instance.get();
    if (!registered) registered = eng::Ref<T>(eng::Scenes::findObjectOfType<T>());
    if (!registered) {
      eng::SceneObject* object = eng::SceneObject::create(readableTypeName(typeid(T)));
      registered = eng::Ref<T>(object->template addComponent<T>());
    }
    return registered.get();
  }

  void awake() override {
    static_assert(std::is_base_of_v<GenericSingletonClass<T>, T>,
                  "T must derive from GenericSingletonClass<T>");
    T* self = static_cast<T*>(this);
    eng::dontDestroyOnLoad(&gameObject());
    // A T created by Instance() while a scene or prefab is being built wakes only after
    // Instance() has registered it: that one is not a duplicate.
    eng::Ref<T>& registered = instance.get();
    if (registered && registered.get() != self) {
      eng::destroy(&gameObject());
      return;
    }
    registered = eng::Ref<T>(self);
  }

 private:
  static inline eng::RunStatic<eng::Ref<T>> instance;
};

}  // namespace gb
