#pragma once
// AdEventList: one of the ad manager's static events — an ordered list of handlers that any
// component may join or leave and that the manager's notifier raises.
//
// Contract:
//  - add() appends (the same handler added twice runs twice); remove() deletes the last equal
//    handler (same target and operation) and leaves the list alone when there is none.
//  - The list is copy-on-write: each add or remove builds a new list from the current one and
//    installs it with an atomic compare-and-swap, retrying from the list it then finds, so adds and
//    removes from any threads never lose one another.
//  - raise() reads the list once and calls that snapshot's handlers in order on the caller's
//    thread; changes made meanwhile take effect from the next raise. An exception thrown by a
//    handler stops the rest of that raise and propagates to the caller.
//  - A handler bound to a component is skipped once the component is gone (its object was
//    destroyed without leaving the event).
// As a per-run static (eng::RunStaticObject) the list starts empty again after an app restart.
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"

namespace gb {

template <class... Args>
class AdEventList {
 public:
  struct Handler {
    const void* target = nullptr;
    unsigned char op[2 * sizeof(void*)] = {};  // the operation's identity
    std::shared_ptr<bool> life;                // of a tracked target; none for a free handler
    std::function<void(Args...)> fn;

    bool sameAs(const Handler& o) const {
      return target == o.target && std::memcmp(op, o.op, sizeof op) == 0;
    }
  };

  AdEventList() : list_(std::make_shared<const List>()) {}
  AdEventList(const AdEventList&) = delete;
  AdEventList& operator=(const AdEventList&) = delete;

  // target->op(args...)
  template <class T>
  void add(T* target, void (T::*op)(Args...)) {
    install([&](List& l) { l.push_back(bind(target, op)); });
  }
  template <class T>
  void remove(T* target, void (T::*op)(Args...)) {
    const Handler key = bind(target, op);
    install([&](List& l) {
      for (auto it = l.rbegin(); it != l.rend(); ++it)
        if (it->sameAs(key)) {
          l.erase(std::next(it).base());
          return;
        }
    });
  }
  // A free handler; `key` identifies it for remove(key).
  void add(const void* key, std::function<void(Args...)> fn) {
    install([&](List& l) {
      Handler h;
      h.target = key;
      h.fn = std::move(fn);
      l.push_back(std::move(h));
    });
  }
  void remove(const void* key) {
    install([&](List& l) {
      for (auto it = l.rbegin(); it != l.rend(); ++it)
        if (it->target == key && !it->life) {
          l.erase(std::next(it).base());
          return;
        }
    });
  }

  size_t size() const { return list_.load()->size(); }
  bool empty() const { return size() == 0; }

  void raise(Args... args) const {
    const std::shared_ptr<const List> snapshot = list_.load();
    for (const Handler& h : *snapshot)
      if (!h.life || *h.life) h.fn(args...);
  }

 private:
  using List = std::vector<Handler>;

  template <class T>
  static Handler bind(T* target, void (T::*op)(Args...)) {
    static_assert(sizeof(op) <= sizeof(Handler::op), "operation pointer does not fit the handler key");
    Handler h;
    h.target = target;
    std::memcpy(h.op, &op, sizeof(op));
    if constexpr (std::is_base_of_v<eng::Tracked, T>)
      h.life = static_cast<const eng::Tracked*>(target)->lifeFlag();
    h.fn = [target, op](Args... args) { (target->*op)(args...); };
    return h;
  }

  template <class Edit>
  void install(Edit&& edit) {
    std::shared_ptr<const List> current = list_.load();
    while (true) {
      auto next = std::make_shared<List>(*current);
      edit(*next);
      std::shared_ptr<const List> candidate = std::move(next);
      if (list_.compare_exchange_weak(current, candidate)) return;
    }
  }

  std::atomic<std::shared_ptr<const List>> list_;
};

}  // namespace gb
