#pragma once
// A Resolver over a blocking lookup (the system's getaddrinfo, which waits
// for as long as DNS takes): each lookup runs on a thread of its own, and its
// answer comes back to the poll loop through an eventfd. An abandoned lookup
// is left to finish on its own; nothing ever waits for it.

#include <functional>

#include "serial/modem/resolver.h"

namespace zl {

class ThreadResolver final : public Resolver {
 public:
  using BlockingLookUp = std::function<std::vector<SocketAddress>(const HostPort&)>;

  // `blocking` runs on the lookup's thread: it must not touch the program's state.
  explicit ThreadResolver(BlockingLookUp blocking);

  std::unique_ptr<Lookup> lookUp(const HostPort& hp) override;

 private:
  BlockingLookUp blocking_;
};

}  // namespace zl
