#pragma once
// Scene events: an ordered list of calls that content code fills in (a weak target plus an
// operation, optionally with a constant argument) and that a component invokes. Invoking calls
// each call whose target is still alive, in order; calls added or removed during an invocation
// take effect from the next one. Args are the event's own arguments (a slider's value, say),
// passed to operations bound without a constant.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

namespace eng {

template <class... Args>
class BasicSceneEvent {
 public:
  // target->op(args...)
  template <class T>
  void add(T* target, void (T::*op)(Args...)) {
    push(target, [target, op](Args... args) { (target->*op)(args...); });
  }
  // target->op(), ignoring the event's arguments.
  template <class T>
    requires(sizeof...(Args) > 0)
  void add(T* target, void (T::*op)()) {
    push(target, [target, op](Args...) { (target->*op)(); });
  }
  // target->op(constant)
  template <class T, class P, class V>
    requires(!std::is_same_v<std::decay_t<V>, std::function<void(Args...)>>)
  void add(T* target, void (T::*op)(P), V constant) {
    push(target, [target, op, c = std::decay_t<P>(std::move(constant))](Args...) { (target->*op)(c); });
  }
  // Any callable, alive as long as target is (a null target: always).
  void add(const Tracked* target, std::function<void(Args...)> fn) { push(target, std::move(fn)); }

  // A listener added from code; the id removes it again.
  int addListener(std::function<void(Args...)> fn) {
    push(nullptr, std::move(fn));
    return calls_.back().id;
  }
  void removeListener(int id) {
    std::erase_if(calls_, [id](const Call& c) { return c.id == id; });
  }
  void clear() { calls_.clear(); }
  size_t size() const { return calls_.size(); }

  void invoke(Args... args) const {
    const std::vector<Call> snapshot = calls_;
    for (const Call& c : snapshot)
      if (!c.life || *c.life) c.fn(args...);
  }

 private:
  struct Call {
    int id;
    std::shared_ptr<bool> life;
    std::function<void(Args...)> fn;
  };
  void push(const Tracked* target, std::function<void(Args...)> fn) {
    calls_.push_back(Call{nextId_++, target ? target->lifeFlag() : nullptr, std::move(fn)});
  }

  std::vector<Call> calls_;
  int nextId_ = 1;
};

using SceneEvent = BasicSceneEvent<>;

}  // namespace eng
