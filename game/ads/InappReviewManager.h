#pragma once
// InappReviewManager: the in-app review component on the ad manager's object. showRateMenu
// starts the review request, a short sequence of 0.1 s of real time; the platform's review sheet
// itself is not part of the desktop build, so the request only logs that it was made.
#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

namespace gb {

class InappReviewManager : public eng::Component {
 public:
  void showRateMenu();
  eng::Sequence requireRate();

  // A review request is under way.
  bool requesting() const { return request_.running(); }

 private:
  eng::SequenceHandle request_;
};

}  // namespace gb
