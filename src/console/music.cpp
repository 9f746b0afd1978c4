#include "console/music.h"

namespace zl {

std::vector<Note> parseMusic(std::string_view, MusicState&) { return {}; }

}  // namespace zl
