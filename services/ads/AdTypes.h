#pragma once
// Value types of the simulated ads SDK: requests, sizes and positions, errors, paid-event values,
// response info, rewards, request configuration and initialization status, and the callback
// event type every ad format uses. All of them may be copied and read on any thread.
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace services::ads {

// An ad request. The SDK only serves test ads and targets nothing; a request carries the consent
// flag only, which the SDK records with the request. Every load takes one, as a real SDK does.
struct AdRequest {
  // The user declined personalised ads (a consent answer): the ad may not use what is known of them.
  bool nonPersonalized = false;
};

// ---- request configuration and initialization

enum class ChildDirectedTreatment { Unspecified, True, False };

struct RequestConfiguration {
  std::vector<std::string> testDeviceIds;
  ChildDirectedTreatment childDirectedTreatment = ChildDirectedTreatment::Unspecified;
};

enum class AdapterState { NotReady, Ready };

// The state of one mediation adapter after initialization.
struct AdapterStatus {
  AdapterState state = AdapterState::NotReady;
  std::string description;
  int latencyMillis = 0;
};

// What initialize() reports: every mediation adapter of the configuration, by adapter name.
struct InitializationStatus {
  std::map<std::string, AdapterStatus> adapters;
  const std::map<std::string, AdapterStatus>& adapterStatusMap() const { return adapters; }
};

// ---- sizes and positions

enum class AdPosition {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6
};

// The three kinds of banner the overlay draws and bannerShown() tells apart: the standard and
// smart sizes are Standard, the anchored adaptive size is Adaptive.
enum class BannerKind { Standard, Adaptive, MediumRectangle };
const char* bannerKindName(BannerKind kind);  // "standard", "adaptive", "medium-rectangle"
// Also takes "native" for MediumRectangle (a dialog banner of medium-rectangle size).
bool bannerKindFromName(const std::string& name, BannerKind& out);

// A banner size in density-independent units (160 per inch). A view turns it into pixels when
// its ad has loaded, with the screen of that moment.
class AdSize {
 public:
  enum class Type { Standard, Smart, AnchoredAdaptive, MediumRectangle };
  // Passed as the width of an adaptive size: the whole width of the screen.
  static constexpr int kFullWidth = -1;

  static AdSize banner() { return {Type::Standard, 320, 50}; }
  // The screen's width; 32, 50 or 90 high for screens up to 400, up to 720 and above 720 units.
  static AdSize smartBanner() { return {Type::Smart, kFullWidth, 0}; }
  static AdSize mediumRectangle() { return {Type::MediumRectangle, 300, 250}; }
  // A landscape anchored adaptive banner for the given width in units (kFullWidth: the
  // screen's); its height is 15% of the screen's height held within 50..90, worked out at load.
  static AdSize landscapeAnchoredAdaptive(int width) { return {Type::AnchoredAdaptive, width, 0}; }

  Type type() const { return type_; }
  BannerKind kind() const;
  // As given; 0 for a height (or kFullWidth for a width) that depends on the screen.
  int width() const { return width_; }
  int height() const { return height_; }
  // The size in pixels on a screen of w x h pixels at dpi.
  void pixels(int screenW, int screenH, float dpi, int& outW, int& outH) const;

  friend bool operator==(const AdSize&, const AdSize&) = default;

 private:
  AdSize(Type t, int w, int h) : type_(t), width_(w), height_(h) {}
  Type type_;
  int width_;
  int height_;
};

// ---- results

enum class AdErrorCode {
  InternalError = 0,
  InvalidRequest = 1,
  NetworkError = 2,
  NoFill = 3,
  AdAlreadyUsed = 4,  // show: the ad was shown (or failed to show) before
  AdNotReady = 5,     // show: nothing loaded
  AnotherAdShowing = 6,
};

// Which adapter served an ad (empty strings before a load and after a failed one).
struct ResponseInfo {
  std::string responseId;
  std::string mediationAdapterClassName;
};

// One adapter tried in a load's mediation waterfall.
struct WaterfallStep {
  std::string adapter;
  int latencyMillis = 0;
  bool filled = false;
};

// One ad request as the SDK mediated it: the adapters tried in order, the winner (empty on no fill
// or an error) and, once the ad made money, its paid value.
struct MediationRecord {
  uint64_t id = 0;  // 1, 2, ... in request order
  std::string adUnitId;
  bool nonPersonalized = false;
  std::string forcedAdapter;  // the adapter the request was forced to (empty: the whole waterfall)
  std::vector<WaterfallStep> steps;
  std::string winner;
  std::string error;  // the load error's message, empty when filled
  std::string responseId;
  std::optional<int64_t> paidMicros;
  std::string currencyCode;
};

struct AdError {
  AdErrorCode code = AdErrorCode::InternalError;
  std::string message;
  std::string domain = "com.gearbolt.ads";
  ResponseInfo responseInfo;  // of the failed request, for load errors

  int codeNumber() const { return static_cast<int>(code); }
  // "Code: 3, Message: No fill., Domain: com.gearbolt.ads"
  std::string toString() const;
};

enum class PrecisionType { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
const char* precisionName(PrecisionType precision);  // "Unknown", "Estimated", ...
bool precisionFromName(const std::string& name, PrecisionType& out);

// The money an ad earned, reported by a paid event.
struct AdValue {
  int64_t valueMicros = 0;
  std::string currencyCode;
  PrecisionType precision = PrecisionType::Unknown;
};

struct Reward {
  std::string type;
  double amount = 0;
};

// ---- callbacks

// A list of handlers, called in the order they were added. Adding, removing and invoking are
// safe on any thread; handlers run on the invoking thread, outside the event's lock, so a handler
// may add or remove handlers (that takes effect from the next invocation). An exception escaping
// a handler is logged and the remaining handlers still run.
template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  AdEvent() = default;
  AdEvent(const AdEvent&) = delete;
  AdEvent& operator=(const AdEvent&) = delete;

  int add(Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_.emplace_back(nextId_, std::move(handler));
    return nextId_++;
  }
  void remove(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
  }
  void clear() {
    std::lock_guard lock(mutex_);
    handlers_.clear();
  }
  size_t size() const {
    std::lock_guard lock(mutex_);
    return handlers_.size();
  }

  void invoke(const Args&... args) const {
    std::vector<std::pair<int, Handler>> snapshot;
    {
      std::lock_guard lock(mutex_);
      snapshot = handlers_;
    }
    for (const auto& [id, handler] : snapshot) {
      try {
        handler(args...);
      } catch (const std::exception& e) {
        eng::Log::write(std::string("Exception in an ads callback: ") + e.what());
      } catch (...) {
        eng::Log::write("Exception in an ads callback: unknown exception");
      }
    }
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<int, Handler>> handlers_;
  int nextId_ = 1;
};

}  // namespace services::ads
