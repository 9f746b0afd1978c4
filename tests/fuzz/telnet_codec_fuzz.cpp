// Arbitrary bytes from a telnet host, split at arbitrary points: the codec's
// answers stay in proportion to what came in (no negotiation can grow
// without bound), it passes on no more data than came in, and every byte
// value the program sends reaches a peer in binary unchanged.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "serial/modem/telnet_codec.h"

namespace {

// The most one received byte can be answered with: DO NAWS (3 bytes) calls
// for WILL NAWS and the window size (12 bytes).
constexpr std::size_t kAnswerPerByte = 4;

void feed(zl::TelnetCodec& codec, const std::string& bytes, std::string& data) {
  std::string reply;
  codec.decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), data, reply);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  zl::TelnetCodec codec;
  codec.start();
  // The first byte sets the length of the pieces the rest arrives in.
  std::size_t piece = data[0] % 16 + 1;
  std::string received, reply;
  for (std::size_t i = 1; i < size; i += piece)
    codec.decode(data + i, std::min(piece, size - i), received, reply);
  if (received.size() > size || reply.size() > kAnswerPerByte * size) std::abort();

  const std::string binary("\xff\xfb\x00\xff\xfd\x00", 6);  // WILL and DO BINARY
  zl::TelnetCodec sender, peer;
  std::string unused, wire, arrived;
  sender.start();
  feed(sender, binary, unused);
  feed(peer, binary, unused);
  sender.encode(data, size, wire);
  feed(peer, wire, arrived);
  if (arrived != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
  return 0;
}
