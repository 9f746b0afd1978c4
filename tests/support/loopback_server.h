#pragma once
// A tiny TCP server on 127.0.0.1 with an ephemeral port for tests: it takes
// one client, collects what the client sends and sends what the test gives
// it. No threads: it is an EventSource served by the test's own poll calls
// (pollUntil below, or the test's loop).

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/waiter.h"

namespace zl::test {

class LoopbackServer final : public EventSource {
 public:
  enum class Listen { Now, Later };
  // With Listen::Later the port is taken but calls to it are refused until
  // startListening().
  explicit LoopbackServer(Listen when = Listen::Now);
  ~LoopbackServer() override;
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  bool hasClient() const { return client_ >= 0; }
  // The client has closed its side (or the connection broke).
  bool clientClosed() const { return clientClosed_; }
  // Everything the client has sent so far.
  const std::string& received() const { return received_; }
  void clearReceived() { received_.clear(); }
  // Sends as the socket takes it; the rest goes at later polls.
  void send(std::string_view bytes);
  void closeClient();
  // Gives the accepted client socket away (to run a server program on it).
  int releaseClient();
  void startListening();
  // Stops listening: a later connect to port() is refused.
  void stopListening();

  void preparePoll(PollSet& set) override;
  void afterPoll(const PollSet& set) override;

 private:
  void flush();

  int listen_ = -1;
  bool listening_ = false;
  int client_ = -1;
  int port_ = 0;
  bool clientClosed_ = false;
  std::string received_;
  std::string pending_;
  int listenIndex_ = -1;
  int clientIndex_ = -1;
};

// Polls the sources (real descriptors only; virtual timers do not wait) until
// `done` holds or `cap` has passed. Returns done().
bool pollUntil(std::initializer_list<EventSource*> sources, const std::function<bool()>& done,
               std::chrono::milliseconds cap = std::chrono::seconds(10));

}  // namespace zl::test
