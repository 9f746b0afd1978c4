// Calls to a host name: the name is looked up while the loop goes on, and a
// key or the carrier wait still ends the dial meanwhile.

#include <gtest/gtest.h>

#include <functional>
#include <future>

#include "serial/modem/modem_doubles.h"
#include "serial/modem/modem_station.h"
#include "serial/modem/socket_connector.h"
#include "serial/modem/thread_resolver.h"
#include "support/loopback_server.h"

namespace zl {
namespace {

using namespace std::chrono_literals;
using test::pollUntil;

// One round of the loop: what is ready is served, nothing is waited for.
void serve(std::initializer_list<EventSource*> sources) {
  // Sources share one set: each adds to it before the poll and reads its result after. The timeout
  // is 0 because a deadline on the virtual clock would not come nearer by waiting.
  PollSet set;
  for (EventSource* s : sources) s->preparePoll(set);
  ::poll(set.fds().data(), set.fds().size(), 0);
  for (EventSource* s : sources) s->afterPoll(set);
}

class NameLookupTest : public ::testing::Test {
 protected:
  std::string dialName(const std::string& name) {
    return "ATDT " + name + ":" + std::to_string(server.port()) + "\r";
  }

  test::VirtualClock clock;
  test::FakeResolver resolver{clock};
  // Names go to the fake resolver, while the calls themselves are real TCP to the loopback server.
  SocketConnector net{resolver};
  test::LoopbackServer server;
};

TEST_F(NameLookupTest, ACallToANameConnectsOnceTheLookupAnswers) {
  resolver.hosts["bbs.example.org"] = "127.0.0.1";
  test::Station local{clock, net};
  local.type(dialName("bbs.example.org"));
  serve({local.port.get(), &server});
  ASSERT_EQ(resolver.asked.size(), 1u);
  EXPECT_EQ(resolver.asked[0]->hp, (HostPort{"bbs.example.org", server.port()}));
  // The resolver's default delay is 5 s: at 4 s there is no answer yet, and the further second
  // below reaches the due time exactly.
  clock.advance(4s);
  serve({local.port.get(), &server});
  EXPECT_FALSE(local.heard("CONNECT"));
  EXPECT_FALSE(local.port->modemLines().dcd);

  clock.advance(1s);
  ASSERT_TRUE(pollUntil({local.port.get(), &server}, [&] {
    return local.heard("CONNECT 2400\r\n") && server.hasClient();
  })) << local.said;
  // The flag is set when the lookup is destroyed, and stays false if the answer was due by then.
  EXPECT_FALSE(resolver.asked[0]->abandoned);
  local.type("hello");
  EXPECT_TRUE(pollUntil({local.port.get(), &server}, [&] { return server.received() == "hello"; }));
}

// Three ways out of a dial: an answer without addresses at 5 s, a key at 1 s of a 30 s lookup, and
// the carrier wait at 50 s of a 600 s lookup. In the last two the lookup is let go of before it
// answers.
TEST_F(NameLookupTest, ADialEndsDuringItsLookup) {
  resolver.hosts["bbs.example.org"] = "127.0.0.1";
  struct Case {
    const char* what;
    const char* name;
    Duration lookup;  // how long the resolver takes
    Duration after;   // when the test looks, or types
    const char* typed;
    const char* result;
    bool abandoned;
  } cases[] = {
      {"a name not known", "nowhere.example.org", 5s, 5s, "", "\r\nNO CARRIER\r\n", false},
      {"a key aborts the dial", "bbs.example.org", 30s, 1s, "x", "\r\nNO CARRIER\r\n", true},
      {"the carrier wait (S7=50) ends", "bbs.example.org", 600s, 50s, "", "\r\nNO ANSWER\r\n",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resolver.delay = c.lookup;
    test::Station local{clock, net};
    local.type(dialName(c.name));
    serve({local.port.get()});
    local.heard("");
    // Drops what the dial command itself made the modem say, since the result is compared exactly
    // below.
    local.said.clear();
    clock.advance(c.after);
    // An empty string writes nothing, so in those cases time alone ends the dial.
    local.type(c.typed);
    serve({local.port.get()});
    EXPECT_TRUE(local.heard(c.result)) << local.said;
    EXPECT_EQ(resolver.asked.back()->abandoned, c.abandoned);
    // Moves past the moment the lookup would have answered: a late answer must not raise the
    // carrier or reach the server.
    clock.advance(c.lookup);
    serve({local.port.get(), &server});
    EXPECT_EQ(local.said, c.result);
    EXPECT_FALSE(local.port->modemLines().dcd);
  }
  EXPECT_FALSE(server.hasClient());
}

TEST_F(NameLookupTest, ANumericAddressIsCalledWithoutALookup) {
  test::Station local{clock, net};
  local.type(dialName("127.0.0.1"));
  ASSERT_TRUE(pollUntil({local.port.get(), &server}, [&] { return local.heard("CONNECT"); }));
  // The clock never moved, so a lookup with its 5 s delay could not have answered either.
  EXPECT_TRUE(resolver.asked.empty());
}

// The system's lookup blocks; the thread resolver runs it aside and answers
// through a descriptor the loop polls.
TEST(ThreadResolver, AnswersThroughTheLoopWhileTheLookupBlocks) {
  std::promise<void> release;
  // Shared, because several lookups wait on the one release. The lambda holds its own copy, so a
  // thread that finishes late does not depend on this local.
  std::shared_future<void> released = release.get_future().share();
  ThreadResolver resolver([released](const HostPort& hp) {
    released.wait();
    if (hp.host == "nowhere.example.org") return std::vector<SocketAddress>{};
    return std::vector<SocketAddress>{test::socketAddress("127.0.0.1", hp.port)};
  });
  std::unique_ptr<Lookup> known = resolver.lookUp({"bbs.example.org", 2323});
  std::unique_ptr<Lookup> unknown = resolver.lookUp({"nowhere.example.org", 23});
  std::unique_ptr<Lookup> abandoned = resolver.lookUp({"bbs.example.org", 23});
  auto pollLookups = [&](int timeoutMs) {
    // The abandoned lookup is left out, as it is destroyed before the later rounds. Timeouts here
    // are real time.
    PollSet set;
    known->preparePoll(set);
    unknown->preparePoll(set);
    ::poll(set.fds().data(), set.fds().size(), timeoutMs);
    known->afterPoll(set);
    unknown->afterPoll(set);
  };
  pollLookups(0);
  // No lookup can get past the wait before the release, so having no result here does not depend
  // on timing.
  EXPECT_FALSE(known->result());
  EXPECT_FALSE(unknown->result());
  abandoned.reset();  // its thread finishes later, on its own

  release.set_value();
  // Caps the wait in real time, so a lost answer fails the assertions below instead of hanging the
  // test.
  auto cap = std::chrono::steady_clock::now() + 10s;
  while ((!known->result() || !unknown->result()) && std::chrono::steady_clock::now() < cap)
    pollLookups(100);
  std::optional<std::vector<SocketAddress>> found = known->result();
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), 1u);
  // The port is stored in network byte order; 2323 shows that the number asked for came through
  // with the address.
  EXPECT_EQ(ntohs(reinterpret_cast<const sockaddr_in&>((*found)[0].storage).sin_port), 2323);
  ASSERT_TRUE(unknown->result());
  // An empty list is an answer, that the name has no address; no value at all means the lookup is
  // still running.
  EXPECT_TRUE(unknown->result()->empty());
}

}  // namespace
}  // namespace zl
