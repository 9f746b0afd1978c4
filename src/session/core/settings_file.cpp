/*
 * Writes settings as quoted key and value pairs framed by two markers, and reads them back item by
 * item. The reader treats commas and line ends alike, so parsing depends on the count and order of
 * items, not on the line layout. Values must pass through mendForFile() before formatting, because
 * quoted() escapes nothing.
 */
#include "session/core/settings_file.h"

#include <optional>

#include "platform/record_fields.h"

namespace zl {

namespace {

std::string quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// Items as the run-time's sequential INPUT reads them.
class ItemReader {
 public:
  explicit ItemReader(std::string_view text) : text_(text) {}

  // Empty when the text ends before an item or a quote is not closed properly.
  std::optional<std::string> next() {
    // Tested before the blanks are skipped: an empty field, as between two commas, is an empty
    // item, while text used up is no item.
    if (pos_ >= text_.size()) return std::nullopt;
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '"') {
      std::size_t close = text_.find('"', pos_ + 1);
      if (close == std::string_view::npos) return std::nullopt;
      std::string item(text_.substr(pos_ + 1, close - pos_ - 1));
      pos_ = close + 1;
      while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
      // Only blanks may stand between the closing quote and the separator: "a" ,b gives a and then
      // b, but "a"b fails.
      if (pos_ < text_.size() && !atSeparator()) return std::nullopt;
      skipSeparator();
      return item;
    }
    // An unquoted item runs to the next separator and loses its trailing blanks; a quote inside it
    // is kept as text.
    std::size_t start = pos_;
    while (pos_ < text_.size() && !atSeparator()) ++pos_;
    std::string item(text_.substr(start, pos_ - start));
    while (!item.empty() && item.back() == ' ') item.pop_back();
    skipSeparator();
    return item;
  }

 private:
  bool atSeparator() const {
    char c = text_[pos_];
    return c == ',' || c == '\r' || c == '\n';
  }
  void skipSeparator() {
    if (pos_ >= text_.size()) return;
    // CR LF is taken as one separator; otherwise the LF would yield an extra empty item and shift
    // all that follow.
    if (text_[pos_] == '\r') {
      ++pos_;
      if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    } else {
      ++pos_;
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

std::string formatSettingsFile(const SessionSettings& settings) {
  std::string out = quoted(frameMarker) + "\r\n";
  for (int i = 1; i <= kSettingCount; ++i)
    out += quoted(settings.key(i)) + "," + quoted(settings.value(i)) + "\r\n";
  out += quoted(frameMarker) + "\r\n";
  return out;
}

SettingsParse parseSettingsFile(std::string_view text, SessionSettings& settings) {
  ItemReader items(text);
  auto marker = items.next();
  if (!marker) return SettingsParse::ReadFailed;
  if (*marker != frameMarker) return SettingsParse::BadMarker;
  // Filled apart and copied over only after the closing marker matches, so a failed parse leaves
  // the caller's settings untouched.
  SessionSettings read;
  for (int i = 1; i <= kSettingCount; ++i) {
    auto key = items.next();
    auto value = items.next();
    if (!key || !value) return SettingsParse::ReadFailed;
    // The key is taken as it stands in the file, not compared with the template's; position alone
    // decides which setting it is.
    read.key(i) = *key;
    read.value(i) = *value;
  }
  auto closing = items.next();
  if (!closing) return SettingsParse::ReadFailed;
  if (*closing != frameMarker) return SettingsParse::BadMarker;
  settings = read;
  return SettingsParse::Ok;
}

void mendForFile(SessionSettings& settings) {
  auto mend = [](std::string& text) {
    for (char& c : text)
      if (c == '"') c = '\'';
  };
  for (int i = 1; i <= kSettingCount; ++i) {
    mend(settings.key(i));
    mend(settings.value(i));
  }
}

}  // namespace zl
