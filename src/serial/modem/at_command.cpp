/*
 * Parses one command line in a single left-to-right pass, changing the caller's settings as it
 * goes and gathering in an AtOutcome what the modem has yet to do. Handlers return false for an
 * error, which run() turns into the ERROR result, and nothing already changed is undone. Hanging
 * up, dialing, answering and going back online are merely noted here; the caller carries them out
 * once the line has been read.
 */
#include "serial/modem/at_command.h"

#include <cctype>
#include <cstdio>
#include <optional>

namespace zl {

namespace {

// Reads the commands of a line one at a time.
class AtParser {
 public:
  AtParser(std::string_view body, ModemSettings& settings, std::string_view listenStatus)
      : text_(body), settings_(settings), listenStatus_(listenStatus) {}

  // Goes on while the outcome is still a plain result. An error overwrites a follow-up action that
  // was already set, so an O with a bad number ends as ERROR and not as going online.
  AtOutcome run() {
    while (skipBlanks()) {
      char c = upper(text_[pos_++]);
      if (!command(c)) {
        out_.then = AtOutcome::Then::Result;
        out_.result = ResultCode::Error;
        break;
      }
      if (out_.then != AtOutcome::Then::Result) break;
    }
    // A member is not moved by a plain return, so the move is spelled out; the parser is used for
    // one line and then dropped.
    return std::move(out_);
  }

 private:
  static char upper(char c) {
    // The cast matters: toupper is undefined for a negative char other than EOF.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }

  bool skipBlanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    return pos_ < text_.size();
  }
  bool peekDigit() const {
    return pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]));
  }
  // The number after a command; absent counts as 0.
  std::optional<int> number() {
    // Up to three digits are taken and a fourth is an error, so the value stays within 999 and
    // cannot overflow. With no digits the result is 0: "S0=" stores 0 and "E" alone turns echo
    // off.
    int n = 0;
    std::size_t digits = 0;
    while (peekDigit()) {
      n = n * 10 + (text_[pos_++] - '0');
      if (++digits > 3) return std::nullopt;
    }
    return n;
  }
  // The argument of *L: up to the next blank.
  std::string_view word() {
    std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ' ') ++pos_;
    return text_.substr(start, pos_ - start);
  }
  bool flag(bool& target) {
    // On a bad number the setting keeps its old value.
    auto n = number();
    if (!n || *n > 1) return false;
    target = *n == 1;
    return true;
  }
  // Commands accepted for compatibility with init strings, without effect.
  bool ignoredWithNumber() { return number().has_value(); }

  bool command(char c) {
    switch (c) {
      case 'E':
        return flag(settings_.echo);
      case 'V':
        return flag(settings_.verbose);
      case 'Q':
        return flag(settings_.quiet);
      case 'H':
        // Noted even when the number that follows is bad; the call itself ends after the whole
        // line has run, wherever the H stands in it.
        out_.hangUp = true;
        return ignoredWithNumber();
      case 'Z':
        // Puts back everything ModemSettings holds, the listening address and the telnet choice
        // included. &F does the same but leaves the call up.
        settings_ = ModemSettings{};
        out_.hangUp = true;
        return ignoredWithNumber();
      case 'I':
        if (!number()) return false;
        out_.text += infoText(kModemIdentity, settings_);
        return true;
      case 'S':
        return sRegister();
      case '&':
        return ampersand();
      case '*':
        return extension();
      case 'A':
        out_.then = AtOutcome::Then::Answer;
        return true;
      case 'O':
        out_.then = AtOutcome::Then::Online;
        return ignoredWithNumber();
      case 'D':
        dial();
        return true;
      case 'B':
      case 'C':
      case 'L':
      case 'M':
      case 'N':
      case 'P':
      case 'T':
      case 'W':
      case 'X':
      case 'Y':
        return ignoredWithNumber();
      default:
        return false;
    }
  }

  bool sRegister() {
    // A register number with neither "=" nor "?" after it is accepted and does nothing. "S?" reads
    // register 0.
    auto reg = number();
    if (!reg || *reg > 255) return false;
    if (pos_ < text_.size() && text_[pos_] == '=') {
      ++pos_;
      auto value = number();
      if (!value || *value > 255) return false;
      settings_.s[*reg] = static_cast<std::uint8_t>(*value);
    } else if (pos_ < text_.size() && text_[pos_] == '?') {
      ++pos_;
      // Room for three digits and the terminator: a register holds at most 255.
      char digits[4];
      std::snprintf(digits, sizeof digits, "%03d", settings_.s[*reg]);
      out_.text += infoText(digits, settings_);
    }
    return true;
  }

  bool ampersand() {
    if (pos_ >= text_.size()) return false;
    switch (upper(text_[pos_++])) {
      case 'F':
        if (!number()) return false;
        settings_ = ModemSettings{};
        return true;
      case 'C':
      case 'D':
      case 'K':
      case 'Q':
      case 'S':
      case 'W':
        return ignoredWithNumber();
      default:
        return false;
    }
  }

  bool extension() {
    if (pos_ >= text_.size()) return false;
    switch (upper(text_[pos_++])) {
      case 'T': {
        auto n = number();
        if (!n || *n > 2) return false;
        // The digit is the enumerator's value, so the order of TelnetUse is part of the command's
        // meaning.
        settings_.telnet = static_cast<TelnetUse>(*n);
        return true;
      }
      case 'R':
        return flag(settings_.rateEmulation);
      case 'L':
        return listen(word());
      default:
        return false;
    }
  }

  // *L: "?" reports, nothing returns to the default, a port alone or
  // host:port names the listening address.
  bool listen(std::string_view arg) {
    if (arg == "?") {
      out_.text += infoText(listenStatus_, settings_);
      return true;
    }
    if (arg.empty()) {
      settings_.listenAt.reset();
      return true;
    }
    // "2323" has digits alone, so it is joined to the default host. Anything else is parsed with
    // -1 as the fallback port, which lets the check below refuse an address that names no port.
    bool portOnly = arg.find_first_not_of("0123456789") == std::string_view::npos;
    auto hp = portOnly ? parseHostPort(kDefaultListen.host + ":" + std::string(arg), 0)
                       : parseHostPort(arg, -1);
    if (!hp || hp->port < 0) return false;
    settings_.listenAt = *hp;
    return true;
  }

  void dial() {
    // One T or P after the D is skipped, then blanks at both ends are trimmed: "DT host:23 " gives
    // "host:23". Blanks inside stay, and nothing but blanks gives an empty dial string.
    if (pos_ < text_.size() && (upper(text_[pos_]) == 'T' || upper(text_[pos_]) == 'P')) ++pos_;
    std::string_view rest = text_.substr(pos_);
    auto first = rest.find_first_not_of(' ');
    auto last = rest.find_last_not_of(' ');
    out_.dialString = first == std::string_view::npos
                          ? std::string()
                          : std::string(rest.substr(first, last - first + 1));
    out_.then = AtOutcome::Then::Dial;
    pos_ = text_.size();
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  ModemSettings& settings_;
  std::string_view listenStatus_;
  AtOutcome out_;
};

}  // namespace

AtOutcome executeAtLine(std::string_view body, ModemSettings& settings,
                        std::string_view listenStatus) {
  return AtParser(body, settings, listenStatus).run();
}

}  // namespace zl
