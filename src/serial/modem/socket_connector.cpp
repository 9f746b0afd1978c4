/*
 * Makes outgoing TCP calls and listening sockets for the poll loop, none of which wait on the
 * network once they exist. A call to a numeric address becomes a SocketConnection at once; a call
 * to a name becomes a LookupCall, which lends its place in the poll loop to the resolver's lookup
 * and, once that answers, passes each request on to the SocketConnection it creates. Both paths
 * and the listener share one getaddrinfo wrapper. Each poll round needs preparePoll first and
 * afterPoll next, since the results are read by the index handed out in between.
 */
#include "serial/modem/socket_connector.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "platform/platform_error.h"
#include "serial/modem/socket_connection.h"
#include "serial/modem/thread_resolver.h"
#include "serial/modem/unique_fd.h"

namespace zl {

namespace {

struct AddrInfoDeleter {
  void operator()(addrinfo* ai) const { ::freeaddrinfo(ai); }
};
using AddrInfoList = std::unique_ptr<addrinfo, AddrInfoDeleter>;

// Returns null on any lookup failure, so callers test the pointer and the reason is not kept. With
// AI_NUMERICHOST a name fails here without asking DNS, which is how connect() tells a name from an
// address.
AddrInfoList lookUp(const HostPort& hp, int flags) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type, getaddrinfo would list the same address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = flags | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  std::string port = std::to_string(hp.port);
  if (::getaddrinfo(hp.host.c_str(), port.c_str(), &hints, &found) != 0) return nullptr;
  return AddrInfoList(found);
}

// Copies the addresses out, because the list is freed with its owner while the call may still be
// trying them. The order of getaddrinfo is kept, and a null list gives an empty vector.
std::vector<SocketAddress> addressesOf(const AddrInfoList& list) {
  std::vector<SocketAddress> addresses;
  for (addrinfo* ai = list.get(); ai; ai = ai->ai_next) {
    SocketAddress a;
    std::memcpy(&a.storage, ai->ai_addr, ai->ai_addrlen);
    a.length = ai->ai_addrlen;
    addresses.push_back(a);
  }
  return addresses;
}

// The system's lookup, which waits for as long as DNS takes.
std::vector<SocketAddress> lookUpNow(const HostPort& hp) {
  return addressesOf(lookUp(hp, 0));
}

// A call that waits for its host name to be looked up, then calls the
// addresses found. Until then it is connecting, and nothing is sent on it
// (the modem sends only once a call is open).
class LookupCall final : public Connection {
 public:
  // Exactly one of lookup_ and call_ is set: the constructor takes the lookup, and afterPoll swaps
  // it for the call.
  explicit LookupCall(std::unique_ptr<Lookup> lookup) : lookup_(std::move(lookup)) {}

  State state() const override { return call_ ? call_->state() : State::Connecting; }
  bool peerHungUp() const override { return call_ && call_->peerHungUp(); }
  std::size_t receive(std::uint8_t* buf, std::size_t max) override {
    return call_ ? call_->receive(buf, max) : 0;
  }
  void send(std::string_view bytes) override {
    if (call_) call_->send(bytes);
  }
  std::size_t unsent() const override { return call_ ? call_->unsent() : 0; }
  // Nothing is sent while the name is looked up (the call is not online).
  std::size_t room() const override { return call_ ? call_->room() : 0; }
  void preparePoll(PollSet& set, bool wantInput) override {
    if (call_)
      call_->preparePoll(set, wantInput);
    else
      lookup_->preparePoll(set);
  }
  void afterPoll(const PollSet& set) override {
    if (call_) {
      call_->afterPoll(set);
      return;
    }
    lookup_->afterPoll(set);
    // No value means the lookup is still running; an empty vector means it ended without an
    // address, and the call then reports Unreachable.
    std::optional<std::vector<SocketAddress>> found = lookup_->result();
    if (!found) return;
    // The new call joins the poll set in the next round; it has no index in this one.
    lookup_.reset();
    call_ = found->empty() ? std::make_unique<SocketConnection>(State::Unreachable)
                           : std::make_unique<SocketConnection>(std::move(*found));
  }

 private:
  std::unique_ptr<Lookup> lookup_;
  std::unique_ptr<SocketConnection> call_;
};

// The port is stored in network byte order. A family other than AF_INET6 is read as IPv4.
int portOf(const sockaddr_storage& ss) {
  if (ss.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(ss).sin6_port);
  return ntohs(reinterpret_cast<const sockaddr_in&>(ss).sin_port);
}

class SocketListener final : public Listener {
 public:
  SocketListener(UniqueFd fd, HostPort address)
      : fd_(std::move(fd)), address_(std::move(address)) {}

  std::unique_ptr<Connection> accept() override {
    // One readable event can stand for several callers. ready_ therefore stays set after a
    // successful accept, and the owner can go on calling until accept4 fails, for instance because
    // the queue is empty; null then comes back until the next poll.
    if (!ready_) return nullptr;
    int fd = ::accept4(fd_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      ready_ = false;
      return nullptr;
    }
    return std::make_unique<SocketConnection>(UniqueFd(fd));
  }
  HostPort address() const override { return address_; }
  void preparePoll(PollSet& set) override { index_ = set.add(fd_.get(), POLLIN); }
  void afterPoll(const PollSet& set) override {
    ready_ = (set.revents(index_) & POLLIN) != 0;
    index_ = -1;
  }

 private:
  UniqueFd fd_;
  HostPort address_;
  int index_ = -1;
  bool ready_ = false;
};

}  // namespace

// ownResolver_ is declared before resolver_ in the class and so is built first; swapping them
// would bind the reference through an unset pointer.
SocketConnector::SocketConnector()
    : ownResolver_(std::make_unique<ThreadResolver>(lookUpNow)), resolver_(*ownResolver_) {}

// The caller keeps ownership, so the resolver must outlive this connector.
SocketConnector::SocketConnector(Resolver& resolver) : resolver_(resolver) {}

SocketConnector::~SocketConnector() = default;

std::unique_ptr<Connection> SocketConnector::connect(const HostPort& to) {
  // A numeric address needs no lookup and is called at once.
  if (AddrInfoList numeric = lookUp(to, AI_NUMERICHOST))
    return std::make_unique<SocketConnection>(addressesOf(numeric));
  return std::make_unique<LookupCall>(resolver_.lookUp(to));
}

std::unique_ptr<Listener> SocketConnector::listen(const HostPort& at) {
  AddrInfoList list = lookUp(at, AI_PASSIVE);
  if (!list)
    throw PlatformError(ErrorCode::DeviceUnavailable, "built-in modem: unknown address " + at.host);
  // Only the first address found is bound, even if the name has several.
  const addrinfo* ai = list.get();
  UniqueFd fd(::socket(ai->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd) throwErrno("built-in modem: socket");
  int one = 1;
  ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (::bind(fd.get(), ai->ai_addr, ai->ai_addrlen) != 0)
    throwErrno("built-in modem: bind " + hostPortText(at));
  if (::listen(fd.get(), 4) != 0) throwErrno("built-in modem: listen");
  // With port 0 the system picks a free port at bind, so the listener reports the port read back
  // from the socket, beside the host text as it was given.
  sockaddr_storage bound{};
  socklen_t len = sizeof bound;
  ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&bound), &len);
  return std::make_unique<SocketListener>(std::move(fd), HostPort{at.host, portOf(bound)});
}

}  // namespace zl
