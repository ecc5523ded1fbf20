#pragma once
// The web transport on libcurl: one multi handle drives every exchange (no thread of its own),
// and one share handle holds the cookies of all of them.
#include <curl/curl.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/platform/WebTransport.h"

namespace eng {

class CurlWebTransport final : public WebTransport {
 public:
  CurlWebTransport();
  ~CurlWebTransport() override;
  CurlWebTransport(const CurlWebTransport&) = delete;
  CurlWebTransport& operator=(const CurlWebTransport&) = delete;

  ExchangeId start(const WebExchange& exchange) override;
  void cancel(ExchangeId id) override;
  std::vector<Ended> poll() override;
  void wait(int maxMs) override;
  void clearCookies() override;

 private:
  struct Transfer;
  void release(Transfer& transfer);

  CURLM* multi_ = nullptr;
  CURLSH* share_ = nullptr;
  ExchangeId nextId_ = 1;
  std::unordered_map<ExchangeId, std::unique_ptr<Transfer>> transfers_;  // the exchanges under way
};

}  // namespace eng
